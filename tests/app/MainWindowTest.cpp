// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <variant>

#include "BrandOrder.h"
#include "CheckRunner.h"
#include "DictionaryFile.h"
#include "DistinctNames.h"
#include "FindWindow.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "NameScreen.h"
#include "ShortlistStore.h"
#include "ShortlistWindow.h"
#include "TestDnsServer.h"
#include "VerdictMarkers.h"

namespace {

using namespace std::chrono_literals;

// One row per event; after each, every menu entry that stands for a button is enabled exactly
// when the button is.
TEST_F(MainWindowTest, MenuEntriesFollowTheirButtons) {
  // The learn row reads this text, so the list commands and "Generate!" have a dictionary to work
  // from.
  const QString text = Write("text.txt", "the cat sat on the mat");
  OpenMain();
  Ui::TForm1& ui = controls();
  // Each menu action name is paired with the button it stands for; the loop below compares their
  // enabled states after every row.
  const std::vector<std::pair<const char*, QPushButton*>> pairs{
      {"load", ui.SpeedButton1},    {"save", ui.SpeedButton2},  {"saveAs", ui.SpeedButton3},
      {"clear", ui.SpeedButton4},   {"learn", ui.SpeedButton5}, {"quit", ui.SpeedButton6},
      {"generate", ui.SpeedButton7}};
  // Rows run in order, and each starts from the state the one before left behind. ListCommands is
  // the state expected for the three list commands after that row.
  const struct Row {
    const char* Event;
    std::function<void()> Run;
    bool ListCommands;  // Copy names, Save names as..., Check listed names
  } rows[] = {
      {"window created", [] {}, false},
      {"learn through the menu",
       [&] {
         // The fake's open dialog takes the front of OpenAnswers, so the answer has to be queued
         // before the trigger. With an empty queue the dialog would count as cancelled and nothing
         // would be learned.
         log.OpenAnswers.push_back(text);
         window->Action("learn")->trigger();
       },
       false},
      {"generate through the menu", [&] { window->Action("generate")->trigger(); }, true},
      {"clear through the menu", [&] { window->Action("clear")->trigger(); }, true},
      {"load a missing file through the menu",
       [&] {
         // This path does not exist, so the load fails. It is the only source of the "Error open
         // file!" message checked after the loop.
         log.OpenAnswers.push_back(dir.File("missing.VMDic").c_str());
         window->Action("load")->trigger();
       },
       true},
  };
  for (const Row& row : rows) {
    row.Run();
    // A menu entry must be enabled exactly when its button is, whatever route led to the current
    // state.
    for (const auto& [name, button] : pairs) {
      EXPECT_EQ(window->Action(name)->isEnabled(), button->isEnabled())
          << row.Event << ": " << name;
    }
    for (const char* name : {"copyNames", "saveNames", "checkNames"}) {
      EXPECT_EQ(window->Action(name)->isEnabled(), row.ListCommands) << row.Event << ": " << name;
    }
  }
  // Names generated earlier are still listed at the end, after the clear row and the failed load.
  EXPECT_GT(ui.ListBox1->count(), 0);
  EXPECT_EQ(log.Messages, std::vector<std::string>{"Error open file!"});
  window->show();
  // Once shown, the window wraps the form with the menu bar above it. Its height is the form's
  // height plus the bar's, and the form starts where the bar ends.
  EXPECT_EQ(window->height(), window->Form().height() + window->menuBar()->height());
  EXPECT_EQ(window->width(), window->Form().width());
  EXPECT_EQ(window->Form().geometry().top(), window->menuBar()->height());
  // Every option off: "Generate!" is the engine's own uniform draw.
  EXPECT_NE(WordDrawFor(NameOptions{})
                .target<velmoro::GenerateOutcome (*)(const velmoro::TDictionary&, std::int32_t,
                                                     std::int32_t, std::uint32_t,
                                                     const velmoro::GenerateProgress&)>(),
            nullptr);
  // Quit closes the whole window through the form's "Close".
  window->Action("quit")->trigger();
  // Quit goes through the form's Close, which hides the whole window.
  EXPECT_FALSE(window->isVisible());
}

// Each Names option changes "Generate!" as its velmoro-cli option changes `generate`, and the CSV
// of "Save names as..." scores each name.
TEST_F(MainWindowTest, GenerateFollowsTheNamesOptions) {
  // A text whose words, and an offensive one, come back often from its own statistics, and a few
  // coined names to make names of that are no word.
  const QString text = Write("text.txt",
                             "shit shot shat the cat sat on the mat, shitty rat velmoro zillow "
                             "kodak hulu xerox lumora quenta vastiko");
  // Learning through the menu fills the form's dictionary. The scorer and filters below are built
  // on that same dictionary.
  OpenMain();
  log.OpenAnswers.push_back(text);
  window->Action("learn")->trigger();
  Ui::TForm1& ui = controls();
  // The spin box asks for 40 names. The "Only N of 40" message expected below is based on this
  // count.
  ui.CSpinEdit1->setValue(40);
  const velmoro::TDictionary& dictionary = window->Form().Dictionary();
  // The scorer is built on the learned dictionary with kScoreMode, so its scores can be compared
  // with the scores the window writes to the CSV.
  const velmoro::NameScorer scorer(dictionary, kScoreMode);
  // Returns the list box rows as they stand, top to bottom.
  const auto listed = [&] {
    std::vector<std::string> words;
    for (int row = 0; row < ui.ListBox1->count(); ++row) {
      words.push_back(ui.ListBox1->item(row)->text().toStdString());
    }
    return words;
  };
  const auto languages = LanguageWordsFor(NameOptions{});
  // Uses the same rejection test as the "distinct" row. A name fails it if it is too close to a
  // language word or to a word of the learned text.
  const velmoro::DistinctNames distinct(*languages, &dictionary.Words());
  const struct Row {
    const char* Option;
    std::function<void(NameOptions&)> Set;
    std::function<bool(const std::vector<std::string>&)> Holds;
  } rows[] = {
      {"distinct",
       [](NameOptions& o) {
         // The distinct row turns Novel on as well, matching how the row sets up its options.
         o.Novel = true;
         o.Distinct = true;
       },
       [&](const std::vector<std::string>& words) {
         return std::none_of(words.begin(), words.end(),
                             [&](const std::string& w) { return distinct.Rejects(w); });
       }},
      {"novel", [](NameOptions& o) { o.Novel = true; },
       [&](const std::vector<std::string>& words) {
         return std::none_of(words.begin(), words.end(),
                             [&](const std::string& w) { return dictionary.Words().Contains(w); });
       }},
      {"clean", [](NameOptions& o) { o.Clean = true; },
       [&](const std::vector<std::string>& words) {
         return std::none_of(words.begin(), words.end(), [&](const std::string& w) {
           return velmoro::OffensiveWords().Matches(w);
         });
       }},
      {"best first", [](NameOptions& o) { o.BestFirst = true; },
       [&](const std::vector<std::string>& words) {
         // The names of one batch in brand order, each once.
         std::vector<velmoro::ScoredName> batch;
         // Each listed name is paired with its score, and a copy is put in brand order. The list
         // passes if it has no repeats and starts with the name that brand order puts first.
         for (const std::string& word : words) batch.push_back({word, scorer.Score(word)});
         std::vector<velmoro::ScoredName> arranged = batch;
         velmoro::BrandOrder(scorer).Arrange(arranged);
         return std::set<std::string>(words.begin(), words.end()).size() == words.size() &&
                arranged.front().Text == words.front();
       }},
  };
  for (const Row& row : rows) {
    // Every row starts from fresh options with Distinct cleared. Only the row's own setter turns
    // options on, so rows do not carry over into each other.
    NameOptions options;
    options.Distinct = false;
    row.Set(options);
    window->SetNames(options);
    // Messages are cleared so each row is compared only with what its own generate said.
    log.Messages.clear();
    window->Action("generate")->trigger();
    const std::vector<std::string> words = listed();
    EXPECT_FALSE(words.empty()) << row.Option;
    EXPECT_TRUE(row.Holds(words)) << row.Option;
    // A short list says so.
    const std::vector<std::string> said =
        words.size() < 40 ? std::vector<std::string>{"Only " + std::to_string(words.size()) +
                                                     " of 40 names matched the filters."}
                          : std::vector<std::string>{};
    EXPECT_EQ(log.Messages, said) << row.Option;
  }
  log.Messages.clear();
  // The last row turned BestFirst on. Both the menu action and the stored setting must reflect it.
  EXPECT_TRUE(window->Action("bestFirst")->isChecked());
  EXPECT_TRUE(Settings().value("Names/BestFirst").toBool());

  const QString csv = QString::fromStdString(dir.File("names.csv"));
  // The typed save dialog answers with type index 1. The file is then expected to be the
  // "name,score" CSV built below.
  log.TypedSaveAnswers.push_back(UserInteraction::TypedSave{csv, 1});
  window->Action("saveNames")->trigger();
  // The expected CSV comes from the list as the best-first row left it, scoring each name with the
  // test's own scorer.
  std::string expected = "name,score\n";
  for (const std::string& word : listed()) {
    expected += word + ',' + velmoro::ScoreText(scorer.Score(word)) + '\n';
  }
  EXPECT_EQ(velmoro::testing::ReadBytes(csv.toStdString()), expected);
  // At least one negative score appears, so real scores were written rather than empty fields.
  EXPECT_NE(expected.find(",-"), std::string::npos);  // scores, not blanks
  EXPECT_TRUE(log.Messages.empty());
}

TEST_F(MainWindowTest, RecentDictionariesKeepTheLastEightAndDropMissingOnes) {
  // A single trigram is enough to write a loadable dictionary file.
  velmoro::TDictionary d;
  d.AddTrigram('A', 'B', 'C', false);
  std::vector<QString> files;
  // Nine files, d0 to d8, are one more than the recent list keeps.
  for (int i = 0; i < 9; ++i) {
    files.push_back(QString::fromStdString(
        dir.File(std::string("d").append(std::to_string(i)).append(".VMDic"))));
    ASSERT_EQ(velmoro::WriteDictionaryFile(files.back().toStdString(), d),
              velmoro::WriteOutcome::Written);
  }
  OpenMain();
  // Each load puts its file at the front of the recent list.
  for (const QString& file : files) {
    log.OpenAnswers.push_back(file);
    window->Action("load")->trigger();
  }
  QStringList recent = Settings().value("Recent/Dictionaries").toStringList();
  // After nine loads, eight are kept. The newest, d8, comes first, and the oldest, d0, has been
  // dropped.
  ASSERT_EQ(recent.size(), 8);
  EXPECT_EQ(recent.front(), files.back());
  EXPECT_FALSE(recent.contains(files.front()));
  // d5 is deleted only after it has been recorded as recent.
  QFile::remove(files[5]);
  QMenu* menu = window->findChild<QMenu*>("recent");
  // The menu fills its entries on aboutToShow, so emitting the signal builds them without opening
  // the menu.
  emit menu->aboutToShow();
  const QList<QAction*> entries = menu->actions();
  ASSERT_EQ(entries.size(), 8);
  // Entries run newest first: d8, d7, d6, d5. Index 3 is therefore d5.
  entries[3]->trigger();  // d5, now missing
  recent = Settings().value("Recent/Dictionaries").toStringList();
  // Choosing a missing entry removes it from the list, leaving 7, and shows one message that names
  // the file.
  EXPECT_EQ(recent.size(), 7);
  EXPECT_FALSE(recent.contains(files[5]));
  ASSERT_EQ(log.Messages.size(), 1U);
  EXPECT_NE(log.Messages[0].find("d5.VMDic"), std::string::npos);
}

TEST_F(MainWindowTest, MarkersShowEachVerdictBesideItsWord) {
  OpenMain();
  Ui::TForm1& ui = controls();
  const struct Case {
    const char* Word;
    velmoro::Availability Kind;
  } cases[] = {{"FREELY", velmoro::Availability::Free},
               {"TAKENLY", velmoro::Availability::Taken},
               {"ODDLY", velmoro::Availability::Unknown},
               {"NOT A NAME", velmoro::Availability::Invalid}};
  for (const Case& c : cases) ui.ListBox1->addItem(c.Word);
  window->Action("checkNames")->trigger();
  // Checking runs in the background: it is already under way when the trigger returns, and
  // WaitUntil keeps the event loop running until it ends.
  ASSERT_TRUE(window->CheckingListedNames());
  ASSERT_TRUE(WaitUntil([&] { return !window->CheckingListedNames(); }));
  std::set<qint64> icons;
  for (int row = 0; row < ui.ListBox1->count(); ++row) {
    // Rows keep the order in which they were added, so row n belongs to cases[n].
    const Case& c = cases[row];
    QListWidgetItem* item = ui.ListBox1->item(row);
    const QString kind = MarkerText(c.Kind);
    EXPECT_EQ(item->text(), c.Word);
    // Icons are compared by cache key, so each item must carry the very icon MarkerFor gives for
    // its verdict.
    EXPECT_EQ(item->icon().cacheKey(), MarkerFor(c.Kind).cacheKey()) << c.Word;
    EXPECT_TRUE(item->toolTip().contains(kind)) << item->toolTip().toStdString();
    // The accessible description starts with the verdict's text followed by a colon.
    EXPECT_TRUE(item->data(Qt::AccessibleDescriptionRole).toString().startsWith(kind + ":"));
    icons.insert(item->icon().pixmap(16).toImage().cacheKey());
  }
  // The free name's tooltip names RDAP as the source of its answer.
  EXPECT_TRUE(ui.ListBox1->item(0)->toolTip().contains("(rdap)"));
  // Four markers that differ, and a fifth for names still being asked.
  std::set<QByteArray> pictures;
  // Five markers are drawn at 16 px: one for each verdict, plus the empty optional for names still
  // being asked. Their raw pixel bytes are compared so that only pictures that really differ count
  // as distinct.
  for (auto kind :
       {std::optional<velmoro::Availability>{}, std::optional(cases[0].Kind),
        std::optional(cases[1].Kind), std::optional(cases[2].Kind), std::optional(cases[3].Kind)}) {
    const QImage image = MarkerFor(kind).pixmap(16).toImage();
    pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                               static_cast<int>(image.sizeInBytes())));
  }
  EXPECT_EQ(pictures.size(), 5U);
  // When the check has ended, the second progress bar is full.
  EXPECT_EQ(ui.ProgressBar2->value(), ui.ProgressBar2->maximum());
  // Selecting a listed name puts it, with the configured TLD "com", into the Who Is box.
  ui.ListBox1->setCurrentRow(0);
  EXPECT_EQ(ui.Edit4->text(), "FREELY.com");
  EXPECT_TRUE(log.Messages.empty());
}

TEST_F(MainWindowTest, FindWindowFindsExportsAndHandsADomainToTheWhoIsBox) {
  OpenMain();
  FindWindow& find = window->Find();
  // Find hands back the same window each time it is called.
  EXPECT_EQ(&find, &window->Find());  // one at a time
  find.builtInDictionary->setChecked(true);
  // The run is asked for three free names and stops after finding the third.
  find.count->setValue(3);
  find.show();
  find.Start();
  ASSERT_TRUE(WaitUntil([&] { return !find.Running(); }));
  const auto& verdicts = find.Verdicts();
  ASSERT_EQ(find.table->rowCount(), static_cast<int>(verdicts.size()));
  int free = 0;
  for (std::size_t row = 0; row < verdicts.size(); ++row) {
    // The expected verdict comes from the same rule the loopback registries answer by.
    const bool taken = LoopbackRegistries::IsTaken(verdicts[row].Domain);
    EXPECT_EQ(verdicts[row].Kind,
              taken ? velmoro::Availability::Taken : velmoro::Availability::Free);
    EXPECT_EQ(find.table->item(static_cast<int>(row), 0)->text().toStdString(),
              verdicts[row].Domain);
    free += verdicts[row].Kind == velmoro::Availability::Free;
  }
  EXPECT_EQ(free, 3);
  EXPECT_EQ(verdicts.back().Kind, velmoro::Availability::Free);  // ends at the third free one
  // Like `find`: novel, clean, distinct and best first unless turned off. Every check so far
  // comes from the first batch of candidates, in brand order: no ending or start twice.
  EXPECT_TRUE(find.novel->isChecked() && find.clean->isChecked() && find.bestFirst->isChecked() &&
              find.distinct->isChecked());
  // The built-in dictionary, scorer and distinct filter are rebuilt here so that each found name
  // can be checked against the filters and score the Find window used.
  const auto builtIn = BuiltInDictionary();
  const velmoro::NameScorer scorer(*builtIn, kScoreMode);
  const auto languages = LanguageWordsFor(NameOptions{});
  const velmoro::DistinctNames distinct(*languages, &builtIn->Words());
  std::set<std::string> starts;
  std::set<std::string> endings;
  ASSERT_EQ(find.Scores().size(), verdicts.size());
  for (std::size_t row = 0; row < verdicts.size(); ++row) {
    // The name is the part of the domain before its first dot.
    const std::string name = verdicts[row].Domain.substr(0, verdicts[row].Domain.find('.'));
    EXPECT_FALSE(builtIn->Words().Contains(name)) << name;
    EXPECT_FALSE(velmoro::OffensiveWords().Matches(name)) << name;
    EXPECT_FALSE(distinct.Rejects(name)) << name;
    EXPECT_EQ(find.Scores()[row], scorer.Score(name));
    EXPECT_EQ(find.table->item(static_cast<int>(row), 4)->text().toStdString(),
              velmoro::ScoreText(scorer.Score(name)));
    // The first three letters and the last three letters must each be new across all rows. A
    // repeated start or ending fails the row on which it comes back.
    EXPECT_TRUE(starts.insert(name.substr(0, 3)).second) << name;
    EXPECT_TRUE(endings.insert(name.substr(name.size() - 3)).second) << name;
  }
  // The status line begins with the free count, the target and the number of names checked.
  EXPECT_TRUE(find.StatusLine().startsWith(
      QStringLiteral("3 of 3 free, %1 checked, ").arg(verdicts.size())));

  const QString csv = QString::fromStdString(dir.File("free.csv"));
  const QString jsonl = QString::fromStdString(dir.File("free.jsonl"));
  // Type index 0 is expected to write the CSV with CRLF line ends, and index 1 the JSON lines
  // file.
  log.TypedSaveAnswers.push_back(UserInteraction::TypedSave{csv, 0});
  find.exportButton->click();
  log.TypedSaveAnswers.push_back(UserInteraction::TypedSave{jsonl, 1});
  find.exportButton->click();
  // Each free name with its score, as `find` writes them.
  std::string expectedCsv = "domain,verdict,source,detail,score\r\n";
  std::string expectedJsonl;
  // ChosenScores and Chosen run in parallel, one score per free verdict.
  const std::vector<std::optional<double>> chosenScores = find.ChosenScores();
  const std::vector<velmoro::Verdict> chosen = find.Chosen();
  ASSERT_EQ(chosenScores.size(), chosen.size());
  for (std::size_t i = 0; i < chosenScores.size(); ++i) {
    const velmoro::Verdict& verdict = chosen[i];
    ASSERT_TRUE(chosenScores[i].has_value());
    const std::string score = velmoro::ScoreText(chosenScores[i]);
    // JSON has the shortest text of the same number: no trailing zeros, one after a point.
    std::string number = score;
    while (number.back() == '0') number.pop_back();
    // For example, "2.500" trims to "2.5", and "3.000" trims to "3." before getting its zero back
    // as "3.0".
    if (number.back() == '.') number += '0';
    expectedCsv += verdict.Domain + ",free,rdap," + verdict.Detail + "," + score + "\r\n";
    expectedJsonl += R"({"domain":")" + verdict.Domain +
                     R"(","verdict":"free","source":"rdap","detail":")" + verdict.Detail +
                     R"(","score":)" + number + "}\n";
  }
  EXPECT_EQ(velmoro::testing::ReadBytes(csv.toStdString()), expectedCsv);
  EXPECT_EQ(velmoro::testing::ReadBytes(jsonl.toStdString()), expectedJsonl);

  // Double-clicking the first cell hands that domain to the Who Is box and enables its button.
  emit find.table->cellDoubleClicked(0, 0);
  EXPECT_EQ(controls().Edit4->text().toStdString(), verdicts[0].Domain);
  EXPECT_TRUE(controls().SpeedButton8->isEnabled());
  EXPECT_TRUE(log.Messages.empty());
}

// Within each menu and window, no two mnemonics share a letter; the Find window's Tab walks its
// controls as they read, and each has an accessible name.
TEST_F(MainWindowTest, KeyboardReachesEveryNewControl) {
  OpenMain();
  FindWindow& find = window->Find();
  // Gives the lowercased character after the first '&'. Text without '&', or with '&' as its last
  // character, has no mnemonic.
  const auto mnemonic = [](const QString& text) -> std::optional<QChar> {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= text.size()) return std::nullopt;
    return text[at + 1].toLower();
  };
  // The first place gathers the menu titles on the bar. Each menu then gets its own place holding
  // its actions' texts.
  std::vector<std::pair<std::string, QStringList>> places{{"menu bar", {}}};
  for (QAction* menu : window->menuBar()->actions()) {
    places.front().second << menu->text();
    places.emplace_back(menu->text().toStdString(), QStringList{});
    for (QAction* action : menu->menu()->actions()) places.back().second << action->text();
  }
  // The Find window and the shortlist view are one place each, covering the texts of all their
  // buttons and labels.
  for (QWidget* top : std::initializer_list<QWidget*>{&find, &window->ShortlistView()}) {
    places.emplace_back(top->windowTitle().toStdString(), QStringList{});
    for (auto* button : top->findChildren<QAbstractButton*>())
      places.back().second << button->text();
    for (auto* label : top->findChildren<QLabel*>()) places.back().second << label->text();
  }
  for (const auto& [place, texts] : places) {
    std::set<QChar> seen;
    for (const QString& text : texts) {
      if (const auto letter = mnemonic(text)) {
        EXPECT_TRUE(seen.insert(*letter).second) << place << ": " << text.toStdString();
      }
    }
    // Every place must hold at least two mnemonics, so the uniqueness check is never met by an
    // empty set.
    EXPECT_GE(seen.size(), 2U) << place;
  }

  // The tab order expected through the Find window, from top to bottom.
  const std::vector<QWidget*> expected{find.count,
                                       find.tlds,
                                       find.length,
                                       find.minLength,
                                       find.startLikeWords,
                                       find.bestFirst,
                                       find.filters,
                                       find.novel,
                                       find.clean,
                                       find.distinct,
                                       find.currentDictionary,
                                       find.builtInDictionary,
                                       find.start,
                                       find.stop,
                                       find.table,
                                       find.onlyFree,
                                       find.exportButton,
                                       find.copy};
  // The walk follows the focus chain from count until it comes back to count, with a cap of 40
  // steps in case it never does.
  std::vector<QWidget*> walked{find.count};
  for (QWidget* next = find.count->nextInFocusChain(); next != find.count && walked.size() < 40;
       next = next->nextInFocusChain()) {
    // Only widgets that take tab focus and belong to the Find window are kept. Widgets whose
    // parent is count, length, minLength or table are skipped, so each of those controls counts
    // once.
    if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->window() == &find &&
        !next->isAncestorOf(find.count) && next->parentWidget() != find.count &&
        next->parentWidget() != find.length && next->parentWidget() != find.minLength &&
        next->parentWidget() != find.table) {
      walked.push_back(next);
    }
  }
  ASSERT_GE(walked.size(), expected.size());
  // The expected order has to be the start of the walk. Any controls that follow it do not matter.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), walked.begin()));
  for (QWidget* control : expected) {
    // Each control needs an accessible name or a visible text, so a screen reader has something to
    // say.
    EXPECT_FALSE(control->accessibleName().isEmpty() &&
                 control->property("text").toString().isEmpty())
        << control->metaObject()->className();
  }
  // Start is the default button, so Enter starts a search.
  EXPECT_TRUE(find.start->isDefault());
}

// Names > Languages and the Find window's Distinct box are remembered; a language whose list is
// not installed is said when chosen and stops a search before it starts.
TEST_F(MainWindowTest, LanguagesAndDistinctAreRememberedAndAMissingListIsSaid) {
  // The dictionary folder is an empty one, so the German list cannot be found there.
  const std::string folder = dir.File("dict");
  std::filesystem::create_directory(folder);
  ::setenv("VELMORO_DICT_DIR", folder.c_str(), 1);
  OpenMain();
  // English alone is chosen until the person changes it.
  EXPECT_TRUE(window->Action("language-en")->isChecked());
  EXPECT_FALSE(window->Action("language-de")->isChecked());
  // Choosing German while its list is missing still adds it and stores "en,de". It also says once
  // which file is missing and which package installs it.
  window->Action("language-de")->trigger();
  ASSERT_EQ(log.Messages.size(), 1U);
  EXPECT_EQ(log.Messages.back(), "The German word list " + folder +
                                     "/ngerman is missing: install the package wngerman.");
  EXPECT_EQ(Settings().value("Names/Languages").toString(), QStringLiteral("en,de"));

  FindWindow& find = window->Find();
  find.builtInDictionary->setChecked(true);
  // With German chosen and Distinct on, Start refuses to run and adds the second message.
  find.Start();
  EXPECT_FALSE(find.Running());
  EXPECT_EQ(log.Messages.size(), 2U);
  // With Distinct off, the same languages no longer stop the run, and no new message appears.
  find.distinct->setChecked(false);
  find.count->setValue(1);
  find.Start();
  ASSERT_TRUE(WaitUntil([&] { return !find.Running(); }));
  EXPECT_EQ(log.Messages.size(), 2U);
  EXPECT_FALSE(Settings().value("Find/Distinct").toBool());

  // Installing the German list lets English be dropped without a message.
  velmoro::testing::WriteBytes(folder + "/ngerman", "Kaffee\nFenster\n");
  window->Action("language-en")->trigger();  // the last one cannot go
  // German is now the only language, so this trigger leaves it checked, and only "de" is stored.
  window->Action("language-de")->trigger();
  EXPECT_TRUE(window->Action("language-de")->isChecked());
  EXPECT_EQ(Settings().value("Names/Languages").toString(), QStringLiteral("de"));
  // A new window reads the stored languages and Distinct state back. Now that the list exists, it
  // adds no message.
  window.reset();
  OpenMain();
  EXPECT_FALSE(window->Action("language-en")->isChecked());
  EXPECT_TRUE(window->Action("language-de")->isChecked());
  EXPECT_FALSE(window->Find().distinct->isChecked());
  EXPECT_EQ(log.Messages.size(), 2U);
  ::unsetenv("VELMORO_DICT_DIR");
}

TEST_F(MainWindowTest, ShortlistSurvivesARestartAndADamagedFile) {
  // The shortlist lives at a fixed default path, so every window opened by this test shares it.
  const std::string path = DefaultShortlistPath();
  OpenMain();
  window->Star({"keepme.com", velmoro::Availability::Free, velmoro::VerdictSource::Rdap, ""});
  window->Shortlist()->SetNote("keepme.com", "for the shop");
  // Destroying the window must leave the entry on disk for the next window to read.
  window.reset();

  OpenMain();
  auto entries = window->Shortlist()->Entries();
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].Domain, "keepme.com");
  // The verdict is stored as the text "free", and a Checked value is recorded with it.
  EXPECT_EQ(entries[0].Verdict, "free");
  EXPECT_FALSE(entries[0].Checked.empty());
  EXPECT_EQ(entries[0].Note, "for the shop");
  window.reset();

  // 4096 bytes of 'x' is no shortlist the store can read.
  velmoro::testing::WriteBytes(path, std::string(4096, 'x'));
  OpenMain();
  ASSERT_NE(window->Shortlist(), nullptr);
  // A damaged file gives an empty shortlist rather than none.
  EXPECT_TRUE(window->Shortlist()->Entries().empty());
  // The first star after the damage moves the bad file aside and says where, only once.
  window->Star({"again.com", velmoro::Availability::Taken, velmoro::VerdictSource::Whois, ""});
  ASSERT_EQ(log.Messages.size(), 1U);  // said once
  EXPECT_NE(log.Messages[0].find("moved to"), std::string::npos);
  // The path starts after "moved to " (9 characters) and runs to the next space. The moved file
  // must hold the damaged bytes unchanged.
  const std::string aside = log.Messages[0].substr(log.Messages[0].find("moved to ") + 9);
  EXPECT_EQ(velmoro::testing::ReadBytes(aside.substr(0, aside.find(' '))), std::string(4096, 'x'));
  EXPECT_EQ(window->Shortlist()->Entries().size(), 1U);
  // Both files are removed so later tests start without a shortlist.
  std::filesystem::remove(aside.substr(0, aside.find(' ')));
  std::filesystem::remove(path);
}

// Queries that hang do not hold Stop, closing the Find window or closing the main window, and
// each leaves no run's thread behind: each ends within moments, joined away from the window.
TEST_F(MainWindowTest, StoppingEndsARunWhateverTheQueriesDo) {
  // Succeeds once every CheckRunner thread has ended, waiting at most 5 s.
  const auto allEnded = [] {
    return WaitUntil([] { return CheckRunner::ThreadsAlive() == 0; }, 5s);
  };
  const auto timed = [](const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - start;
  };
  OpenMain();
  window->show();
  // Names starting with SLOW are meant to meet the registries' 10 s hang. Any stop that took as
  // long as a query would break the 5 s limits.
  for (int i = 0; i < 8; ++i) controls().ListBox1->addItem(QStringLiteral("SLOW%1").arg(i));
  window->CheckListedNames();
  ASSERT_TRUE(window->CheckingListedNames());
  // Clearing the list stops its check well within the 10 s a query would hang.
  EXPECT_LT(timed([&] { controls().SpeedButton4->click(); }), 5s);  // clearing stops it
  EXPECT_FALSE(window->CheckingListedNames());
  EXPECT_TRUE(allEnded());

  FindWindow& find = window->Find();
  // From here on every RDAP query hangs for 10 s, so the Find run is still busy when it is
  // stopped.
  registries.HangEveryName(true);
  find.builtInDictionary->setChecked(true);
  find.show();
  find.Start();
  ASSERT_TRUE(find.Running());
  EXPECT_LT(timed([&] { find.stop->click(); }), 5s);
  EXPECT_FALSE(find.Running());
  EXPECT_TRUE(allEnded());
  find.Start();
  ASSERT_TRUE(find.Running());
  // Closing the Find window stops its run just as the Stop button does.
  EXPECT_LT(timed([&] { find.close(); }), 5s);
  EXPECT_FALSE(find.Running());
  EXPECT_TRUE(allEnded());

  find.show();
  find.Start();
  window->CheckListedNames();
  // Two runs are alive at once, one from Find and one checking the list.
  ASSERT_EQ(CheckRunner::ThreadsAlive(), 2);
  // Closing and destroying the main window ends both runs in under 5 s.
  EXPECT_LT(timed([&] {
              window->close();
              window.reset();
            }),
            5s);
  EXPECT_TRUE(allEnded());
}

// Stop and a runner's end never wait for the run's thread, which ends on its own: here its name
// source holds it until the test lets it go.
TEST_F(MainWindowTest, StopNeverWaitsForTheRunsThread) {
  // Starting from zero threads means the count of 1 below can only be this runner's.
  ASSERT_TRUE(WaitUntil([] { return CheckRunner::ThreadsAlive() == 0; }, 5s));
  // PrepareCheck gives either a PreparedCheck or an error text.
  auto prepared = PrepareCheck(CheckConfig::Read(Settings()), {});
  ASSERT_TRUE(std::holds_alternative<PreparedCheck>(prepared));
  std::mutex lock;
  std::condition_variable wake;
  bool asked = false;
  bool released = false;
  {
    CheckRunner runner;
    // The name source marks that it was asked and then blocks its thread until released is set.
    runner.Start(std::move(std::get<PreparedCheck>(prepared)), [&]() -> std::optional<std::string> {
      std::unique_lock<std::mutex> guard(lock);
      asked = true;
      wake.notify_all();
      wake.wait(guard, [&] { return released; });
      return std::nullopt;
    });
    std::unique_lock<std::mutex> guard(lock);
    // Waits up to 10 s for the run's thread to enter the source, so Stop lands while the thread is
    // held.
    ASSERT_TRUE(wake.wait_for(guard, 10s, [&] { return asked; }));
    guard.unlock();
    runner.Stop();  // with the thread held in its source: a join would never return
    EXPECT_FALSE(runner.Running());
    // Stop has returned while the thread it started is still alive.
    EXPECT_EQ(CheckRunner::ThreadsAlive(), 1);
  }  // and so is the runner's end
  // Destroying the runner did not wait either, and the thread is still held.
  EXPECT_EQ(CheckRunner::ThreadsAlive(), 1);
  {
    const std::lock_guard<std::mutex> guard(lock);
    // released is set under the lock so that the source's wait predicate sees it. The source then
    // returns nullopt and the thread ends.
    released = true;
  }
  wake.notify_all();
  EXPECT_TRUE(WaitUntil([] { return CheckRunner::ThreadsAlive() == 0; }, 5s));
}

// A name lookup that gets no answer ends within moments of a stop, so the run's thread ends too
// long before the lookup's limit of 20 s.
TEST_F(MainWindowTest, AStoppedRunEndsWhileItsLookupsHang) {
  // A DNS server that takes queries but never answers them.
  velmoro::testing::TestDnsServer silent({}, velmoro::testing::TestDnsServer::Mode::Silent);
  CheckConfig config = CheckConfig::Read(Settings());
  // Both hosts sit under .test, so reaching either needs a lookup, which goes to the silent
  // server.
  config.RdapBase = QStringLiteral("https://rdap.test/");
  config.WhoisServer = QStringLiteral("whois.test:43");
  // RDAP and WHOIS are each run once.
  for (const QString& source : {QStringLiteral("rdap"), QStringLiteral("whois")}) {
    config.Source = source;
    auto prepared = PrepareCheck(config, {});
    ASSERT_TRUE(std::holds_alternative<PreparedCheck>(prepared));
    PreparedCheck check = std::move(std::get<PreparedCheck>(prepared));
    check.Run.Settings.Resolver = {{silent.Address()}};
    CheckRunner runner;
    // The shared counter hands out name0 to name3, and nullopt then ends the source. Capturing the
    // shared_ptr keeps the counter alive for as long as the run's thread holds the lambda.
    auto next = std::make_shared<int>(0);
    runner.Start(std::move(check), [next]() -> std::optional<std::string> {
      if (*next == 4) return std::nullopt;
      return "name" + std::to_string((*next)++);
    });
    // The stop waits until the server has seen a query, so it falls in the middle of a hanging
    // lookup.
    ASSERT_TRUE(WaitUntil([&] { return silent.Queries() >= 1; }, 10s));
    const auto stopped = std::chrono::steady_clock::now();
    runner.Stop();
    EXPECT_TRUE(WaitUntil([] { return CheckRunner::ThreadsAlive() == 0; }, 10s));
    // The run must end in under 10 s, half the lookup's 20 s limit.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 10s);
  }
}

// The window takes an RDAP base or bootstrap by the rules and in the words of velmoro-cli, and
// TLDs as names are converted.
TEST(CheckConfigTest, UrlsFollowTheRulesOfTheCommandLine) {
  const struct {
    QString Base;
    QString Bootstrap;
    std::string Error;  // empty: the run is prepared
  } cases[] = {
      {QStringLiteral("https://rdap.example/"), {}, ""},
      {QStringLiteral("HTTP://127.0.0.1:8080/"), {}, ""},
      {QStringLiteral("http://rdap.example.test:8080/"),
       {},
       "RDAP base: expected an https:// URL (http:// only on a loopback address)"},
      {QStringLiteral("http://u@127.0.0.1:8080/"),
       {},
       "RDAP base: an RDAP base URL must not hold a user or password"},
      {QStringLiteral("ftp://127.0.0.1/"), {}, "RDAP base: expected an http:// or https:// URL"},
      {{}, QStringLiteral("https://rdap.example/dns.json"), ""},
      {{},
       QStringLiteral("http://rdap.example/dns.json"),
       "RDAP bootstrap: expected an https:// URL (http:// only on a loopback address)"},
      {{},
       QStringLiteral("https://ann:pw@rdap.example/dns.json"),
       "RDAP bootstrap: an RDAP bootstrap URL must not hold a user or password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Base.toStdString() + c.Bootstrap.toStdString());
    CheckConfig config;
    // The cache is turned off so that only the URLs decide whether the run can be prepared.
    config.Cache = false;
    config.RdapBase = c.Base;
    config.RdapBootstrap = c.Bootstrap;
    const auto prepared = PrepareCheck(config, {});
    // An empty expected error means a prepared run. Otherwise the error text must match exactly.
    if (c.Error.empty()) {
      EXPECT_TRUE(std::holds_alternative<PreparedCheck>(prepared));
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(prepared));
      EXPECT_EQ(std::get<std::string>(prepared), c.Error);
    }
  }
  // TLDs are trimmed, lowercased and deduplicated in order, and the Cyrillic TLD becomes its xn--
  // form.
  EXPECT_EQ(TldsOf(QStringLiteral(" рф , COM,com")), (std::vector<std::string>{"xn--p1ai", "com"}));
  // A trailing empty item makes the whole list invalid, so nothing is returned.
  EXPECT_EQ(TldsOf(QStringLiteral("com,")), std::nullopt);
}

}  // namespace
