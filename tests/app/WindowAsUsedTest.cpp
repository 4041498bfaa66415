// SPDX-License-Identifier: MIT
// The window as a person uses it: the shortlist gets the name under the pointer, files come in the
// type chosen, Find says what it waits for, every step has a key, windows fit the screen.
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "FindWindow.h"
#include "HelpDialogs.h"
#include "MainWindowFixture.h"
#include "ScreenFit.h"
#include "ShortlistStore.h"
#include "ShortlistWindow.h"
#include "TypedSave.h"
#include "VerdictMarkers.h"

namespace {

using namespace std::chrono_literals;

// Runs open(), which opens a context menu, and reads the menu's entries; then triggers the entry
// at trigger, or closes the menu when trigger is negative. Nothing when no menu opened.
QStringList MenuEntries(const std::function<void()>& open, int trigger = -1) {
  // Filled from inside the timer's callback, so it is still empty when no menu appeared.
  QStringList entries;
  // Started before open(), so it can fire while a menu opened by open() runs its own event loop.
  // Every 10 ms it looks for the active popup.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    // Stopped at the first menu found, so that menu is read and closed only once.
    poll.stop();
    for (QAction* action : menu->actions()) entries << action->text();
    // trigger is an index into the menu's actions and must be within them; the chosen action runs
    // before the menu closes.
    if (trigger >= 0) menu->actions().at(trigger)->trigger();
    menu->close();
  });
  poll.start();
  open();
  return entries;
}

// Makes the window of control the active one and control its focus, as a person's click does;
// keys go there then. A menu that closed may have left no window active.
// A text field as Linux's key bindings make it: it takes Ctrl+K for itself (delete to the end of
// the line), whatever shortcut has it. The offscreen platform binds no such key.
class KeepsCtrlK : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Accepting ShortcutOverride for plain Ctrl+K claims the key for the field, and returning true
  // stops the event here. Other events and other combinations, Ctrl+Shift+K included, pass on.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_K || key->modifiers() != Qt::ControlModifier) return false;
    event->accept();
    return true;
  }
};

// Returns false if the window does not become active or the control does not take focus within
// QTest's wait, so callers can ASSERT on it.
bool Activate(QWidget& control) {
  control.window()->activateWindow();
  if (!QTest::qWaitForWindowActive(control.window())) return false;
  control.setFocus();
  return QTest::qWaitFor([&] { return control.hasFocus(); });
}

// Texts of all rows, top to bottom.
QStringList ListedWords(const QListWidget& list) {
  QStringList words;
  for (int row = 0; row < list.count(); ++row) words << list.item(row)->text();
  return words;
}

// The list's words are checked, then a new list is made: the menu and the star of a row act on
// the word that row shows now, by mouse and by keyboard, and its marker is gone.
TEST_F(MainWindowTest, VerdictsBelongToTheListTheyWereMadeFor) {
  OpenMain();
  window->show();
  // The file named here is what the next open dialog returns to "learn".
  log.OpenAnswers.push_back(Write("text.txt",
                                  "roast coffee beans fresh espresso every morning "
                                  "filter brews small farms roastery coffee"));
  window->Action("learn")->trigger();
  QListWidget& list = *controls().ListBox1;
  // Eight names are generated, so row 4 exists.
  controls().CSpinEdit1->setValue(8);
  window->Action("generate")->trigger();
  window->Action("checkNames")->trigger();
  // Once checking ends, row 4 holds exactly one verdict and shows a marker icon.
  ASSERT_TRUE(WaitUntil([&] { return !window->CheckingListedNames(); }));
  ASSERT_EQ(window->RowVerdicts(4).size(), 1U);
  EXPECT_FALSE(list.item(4)->icon().isNull());

  QStringList before = ListedWords(list);
  // Up to five tries. When a generate returns the same words, it waits 1.1 s so the next generate
  // falls in a new second.
  for (int round = 0; round < 5 && ListedWords(list) == before; ++round) {
    window->Action("generate")->trigger();  // a new second, most likely other words
    if (ListedWords(list) == before) QTest::qWait(1100);
  }
  const QString fifth = list.item(4)->text().toLower() + QStringLiteral(".com");
  // With the new words, no row keeps a verdict or marker from the old list.
  EXPECT_TRUE(window->RowVerdicts(4).empty());
  for (int row = 0; row < list.count(); ++row) EXPECT_TRUE(list.item(row)->icon().isNull());

  // The signal is emitted at the centre of row 4 as a right click would emit it. Entry 0 is
  // triggered, so that word, lowercased with ".com", joins the shortlist.
  const QPoint onFifth = list.visualItemRect(list.item(4)).center();
  const QStringList entries =
      MenuEntries([&] { emit list.customContextMenuRequested(onFifth); }, 0);
  EXPECT_EQ(entries, QStringList{QStringLiteral("Add %1 to the shortlist").arg(fifth)});
  const auto entriesNow = window->Shortlist()->Entries();
  ASSERT_EQ(entriesNow.size(), 1U);
  EXPECT_EQ(QString::fromStdString(entriesNow[0].Domain), fifth);
  EXPECT_TRUE(entriesNow[0].Verdict.empty()) << "no verdict of the earlier list";

  // Shift+F10 and the Menu key open the same menu for the current word.
  list.setCurrentRow(2);
  const QString third = list.item(2)->text().toLower() + QStringLiteral(".com");
  // Both keys are sent to the list with row 2 current. No entry is triggered, so the menu closes
  // without adding.
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
    const QStringList byKey = MenuEntries([&] { QTest::keyClick(&list, key, modifiers); });
    EXPECT_EQ(byKey, QStringList{QStringLiteral("Add %1 to the shortlist").arg(third)});
  }
  // The shortlist lives at the default path, so it is removed to keep its entry from other tests.
  std::filesystem::remove(DefaultShortlistPath());
}

// A name with no suffix takes the picked type's suffix, and a trailing dot is replaced by it. A
// known suffix, in any case, switches the type. An unknown suffix keeps the path and the picked
// type. A dot in a folder name does not count as a suffix.
TEST(TypedSave, PickedTypeAndTypedSuffixDecideTheFile) {
  // Each type pairs the filter the dialog shows with the suffix it adds.
  const std::vector<FileType> types{{"Text (*.txt)", "txt"}, {"CSV with scores (*.csv)", "csv"}};
  const struct {
    QString Typed;
    std::size_t Picked;
    QString Path;
    std::size_t Type;
  } cases[] = {
      {"/d/names", 1, "/d/names.csv", 1},     {"/d/names", 0, "/d/names.txt", 0},
      {"/d/names.", 1, "/d/names.csv", 1},    {"/d/names.txt", 1, "/d/names.txt", 0},
      {"/d/names.CSV", 0, "/d/names.CSV", 1}, {"/d/names.dat", 1, "/d/names.dat", 1},
      {"/d/my.list", 0, "/d/my.list", 0},     {"/d.x/names", 0, "/d.x/names.txt", 0},
  };
  for (const auto& c : cases) {
    const TypedPath path = ResolveTypedPath(c.Typed, types, c.Picked);
    EXPECT_EQ(path.Path, c.Path) << c.Typed.toStdString();
    EXPECT_EQ(path.Type, c.Type) << c.Typed.toStdString();
  }
}

// Save names as... and Export... write the type picked, say what they do, suggest a name in the
// folder last used for that kind of file, and say in the status line what they did.
TEST_F(MainWindowTest, SaveAndExportWriteTheTypeChosenAndRememberTheirFolder) {
  OpenMain();
  log.OpenAnswers.push_back(Write("text.txt", "the cat sat on the mat"));
  window->Action("learn")->trigger();
  window->Action("generate")->trigger();
  const std::filesystem::path lists = dir.File("lists");
  std::filesystem::create_directory(lists);
  // The first save is named "names" with CSV picked, the second "plain" with Text picked. The
  // suffix comes from the picked type.
  log.TypedSaveAnswers.push_back(
      UserInteraction::TypedSave{QString::fromStdString((lists / "names").string()), 1});
  log.TypedSaveAnswers.push_back(
      UserInteraction::TypedSave{QString::fromStdString((lists / "plain").string()), 0});
  window->Action("saveNames")->trigger();
  window->Action("saveNames")->trigger();
  ASSERT_EQ(log.TypedSaveRequests.size(), 2U);
  const auto& first = log.TypedSaveRequests[0];
  EXPECT_EQ(first.Title, "Save names as");
  EXPECT_EQ(first.Types, (QStringList{"Text (*.txt)", "CSV with scores (*.csv)"}));
  // The first save offers CSV, index 1, and a name in the home folder. The second suggests the
  // folder the first save used.
  EXPECT_EQ(first.Type, 1);
  EXPECT_EQ(first.FileName, QDir::home().filePath("names.csv"));
  EXPECT_EQ(log.TypedSaveRequests[1].FileName,
            QString::fromStdString((lists / "names.csv").string()));
  // rfind(text, 0) finds the text only at the start, so this checks the CSV opens with its header
  // line.
  EXPECT_EQ(velmoro::testing::ReadBytes((lists / "names.csv").string()).rfind("name,score\n", 0),
            0U);
  const QStringList words = ListedWords(*controls().ListBox1);
  // The text type writes one listed word per line, each ending in a newline.
  EXPECT_EQ(velmoro::testing::ReadBytes((lists / "plain.txt").string()),
            (words.join('\n') + '\n').toStdString());

  FindWindow& find = window->Find();
  find.builtInDictionary->setChecked(true);
  find.count->setValue(2);
  find.Start();
  ASSERT_TRUE(WaitUntil([&] { return !find.Running(); }));
  // Type 1 is JSON Lines, so "found2" becomes found2.jsonl.
  log.TypedSaveAnswers.push_back(
      UserInteraction::TypedSave{QString::fromStdString(dir.File("found2")), 1});
  find.exportButton->click();
  const auto& exported = log.TypedSaveRequests.back();
  EXPECT_EQ(exported.Title, "Export free names");
  EXPECT_EQ(exported.Types, (QStringList{"CSV (*.csv)", "JSON Lines (*.jsonl)"}));
  EXPECT_EQ(exported.FileName, QDir::home().filePath("free-names.csv"));
  const std::string jsonl = velmoro::testing::ReadBytes(dir.File("found2.jsonl"));
  EXPECT_EQ(jsonl.rfind("{\"domain\":", 0), 0U) << jsonl;
  // Two free names found give two lines.
  EXPECT_EQ(std::count(jsonl.begin(), jsonl.end(), '\n'), 2);
  EXPECT_TRUE(find.StatusLine().endsWith("Exported 2 names to found2.jsonl"))
      << find.StatusLine().toStdString();
  find.copy->click();
  EXPECT_TRUE(find.StatusLine().endsWith("Copied 2 domains"));
  EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 2);

  // With onlyFree cleared the export is of all verdicts. No answer is queued, so the dialog counts
  // as cancelled. It suggests the folder the free-names export just used.
  find.onlyFree->setChecked(false);
  find.exportButton->click();  // cancelled
  EXPECT_EQ(log.TypedSaveRequests.back().Title, "Export verdicts");
  EXPECT_EQ(log.TypedSaveRequests.back().FileName,
            QDir(QString::fromStdString(dir.Path().string())).filePath("verdicts.csv"));

  // Star puts this verdict straight into the shortlist, giving it one row.
  window->Star({"kept.com", velmoro::Availability::Free, velmoro::VerdictSource::Rdap, ""});
  ShortlistWindow& shortlist = window->ShortlistView();
  shortlist.exportButton->click();  // cancelled
  EXPECT_EQ(log.TypedSaveRequests.back().Title, "Export the shortlist");
  EXPECT_TRUE(log.TypedSaveRequests.back().FileName.endsWith("/shortlist.csv"));
  shortlist.copy->click();
  EXPECT_EQ(shortlist.status->text(), "Copied 1 domain");
  // None of the steps above raised a message to the person.
  EXPECT_TRUE(log.Messages.empty());
  std::filesystem::remove(DefaultShortlistPath());
}

// The prefix matches none of the 10 generated names, so the list stays empty. One message gives
// both counts.
TEST_F(MainWindowTest, GenerateSaysWhenTheFiltersLetFewerNamesThrough) {
  OpenMain();
  log.OpenAnswers.push_back(Write("text.txt", "the cat sat on the mat"));
  window->Action("learn")->trigger();
  NameOptions names;
  names.Filter.Prefix = "zzq";
  window->SetNames(names);
  window->Action("generate")->trigger();
  EXPECT_EQ(controls().ListBox1->count(), 0);
  EXPECT_EQ(log.Messages, std::vector<std::string>{"Only 0 of 10 names matched the filters."});
}

// Before a run the bar and the line agree; during one, each name asked shows at once and counts
// its seconds, and the line says what the run waits for; Escape stops it, then closes.
TEST_F(MainWindowTest, FindShowsEveryQueryUnderWayAndWhatItWaitsFor) {
  OpenMain();
  window->show();
  FindWindow& find = window->Find();
  find.builtInDictionary->setChecked(true);
  find.show();
  // Before a run, the bar text and the status line both follow the count box: 10, then 4.
  EXPECT_EQ(find.progress->text(), "0 of 10 free");
  EXPECT_EQ(find.StatusLine(), "0 of 10 free, 0 checked");
  find.count->setValue(4);
  EXPECT_EQ(find.progress->text(), "0 of 4 free");
  EXPECT_EQ(find.StatusLine(), "0 of 4 free, 0 checked");

  // With every name hanging, the run stays in its asking state, and the table holds only the
  // queries under way.
  registries.HangEveryName(true);
  find.Start();
  ASSERT_TRUE(WaitUntil([&] { return !find.Asking().empty(); }, 5s));
  EXPECT_TRUE(find.Verdicts().empty());
  ASSERT_EQ(find.table->rowCount(), static_cast<int>(find.Asking().size()));
  QTableWidgetItem* verdict = find.table->item(0, 1);
  // A query under way shows the no-verdict marker, both as text and as icon.
  EXPECT_EQ(verdict->text(), MarkerText(std::nullopt));
  EXPECT_EQ(verdict->icon().cacheKey(), MarkerFor(std::nullopt).cacheKey());
  // Column 3 names the server being asked. While the wait lasts, the elapsed seconds are appended
  // as " (N s)"; the 8 s limit leaves room for the first tick.
  EXPECT_TRUE(find.table->item(0, 3)->text().startsWith("asking 127.0.0.1"))
      << find.table->item(0, 3)->text().toStdString();
  EXPECT_TRUE(WaitUntil([&] { return find.table->item(0, 3)->text().endsWith(" s)"); }, 8s))
      << find.table->item(0, 3)->text().toStdString();
  EXPECT_TRUE(find.StatusLine().contains(
      QRegularExpression(" — waiting for 127\\.0\\.0\\.1 \\(\\d+ s\\)$")))
      << find.StatusLine().toStdString();

  // The first Escape only stops the run and clears the rows. The second Escape closes the window.
  QTest::keyClick(&find, Qt::Key_Escape);
  EXPECT_FALSE(find.Running());
  EXPECT_TRUE(find.isVisible());
  EXPECT_EQ(find.table->rowCount(), 0) << "the queries asked are gone with the run";
  EXPECT_TRUE(find.StatusLine().endsWith(" — Stopped"));
  const QString ended = find.StatusLine();
  // After more than a second the line is unchanged, so nothing keeps updating the rate once the
  // run has stopped.
  QTest::qWait(1100);
  EXPECT_EQ(find.StatusLine(), ended) << "the rate stays as it was at the end";
  QTest::keyClick(&find, Qt::Key_Escape);
  EXPECT_FALSE(find.isVisible());
}

TEST_F(MainWindowTest, StartAfterARunAsksBeforeItReplacesTheVerdicts) {
  OpenMain();
  FindWindow& find = window->Find();
  find.builtInDictionary->setChecked(true);
  find.count->setValue(2);
  find.Start();
  ASSERT_TRUE(WaitUntil([&] { return !find.Running(); }));
  EXPECT_TRUE(find.StatusLine().endsWith(" — Done"));
  EXPECT_TRUE(log.Questions.empty());
  const auto verdicts = find.Verdicts();
  // Answers the first question no and the second yes.
  log.ConfirmAnswers = {false, true};
  find.Start();
  // One question was asked, and the refusal left the run unstarted and the earlier verdicts in
  // place.
  ASSERT_EQ(log.Questions.size(), 1U);
  EXPECT_EQ(log.Questions[0], "Start a new search? It replaces the " +
                                  std::to_string(verdicts.size()) + " verdicts above.");
  EXPECT_FALSE(find.Running());
  ASSERT_EQ(find.Verdicts().size(), verdicts.size());
  EXPECT_EQ(find.Verdicts().front().Domain, verdicts.front().Domain);
  find.Start();
  EXPECT_EQ(log.Questions.size(), 2U);
  ASSERT_TRUE(WaitUntil([&] { return !find.Running(); }));
  // The confirmed run finds as many free names as the count asks for.
  EXPECT_EQ(std::count_if(
                find.Verdicts().begin(), find.Verdicts().end(),
                [](const velmoro::Verdict& v) { return v.Kind == velmoro::Availability::Free; }),
            2);
}

// Who Is by menu, shortcut and Return; the application's shortcuts from a text field and from the
// other windows; the context menus of the Find table and the shortlist by key; Delete in the
// shortlist.
TEST_F(MainWindowTest, EveryStepHasAKey) {
  // The client points at the fake registries' local whois port.
  OpenMain(velmoro::WhoisClient("127.0.0.1", registries.WhoisPort()));
  window->show();
  QAction* whoIs = window->Action("whoIs");
  EXPECT_EQ(whoIs->shortcut(), QKeySequence("Ctrl+I"));
  // Who Is? stays disabled until a name is put in the box, and Return does nothing meanwhile.
  EXPECT_FALSE(whoIs->isEnabled());
  QTest::keyClick(controls().Edit4, Qt::Key_Return);  // "Who Is?" is off: nothing is asked
  EXPECT_TRUE(log.Answers.empty());
  window->PutInWhoIsBox(QStringLiteral("velmoro.com"));
  EXPECT_TRUE(whoIs->isEnabled());
  whoIs->trigger();
  QTest::keyClick(controls().Edit4, Qt::Key_Return);
  // The action and Return each send one query, giving two identical answers.
  EXPECT_EQ(log.Answers, std::vector<std::string>(2, "No match for \"velmoro.com\".\r\n"));
  // In a text field, Ctrl+K checks the listed names instead of cutting the text after the cursor.
  controls().ListBox1->addItem(QStringLiteral("TYPED"));
  // Parented to the field, so the filter is destroyed with it.
  controls().Edit4->installEventFilter(new KeepsCtrlK(controls().Edit4));
  ASSERT_TRUE(Activate(*controls().Edit4));
  // With the cursor at 0, deleting to the end of the line would empty the field. The unchanged
  // text shows the application's Ctrl+K came first.
  controls().Edit4->setCursorPosition(0);
  QTest::keyClick(controls().Edit4, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(controls().Edit4->text(), QStringLiteral("velmoro.com"));
  // Either outcome is accepted, since the check may still be running or may already have finished.
  EXPECT_TRUE(window->CheckingListedNames() || window->RowVerdicts(0).size() == 1)
      << "Ctrl+K from a text field";
  ASSERT_TRUE(WaitUntil([&] { return !window->CheckingListedNames(); }));
  controls().ListBox1->clear();

  FindWindow& find = window->Find();
  find.builtInDictionary->setChecked(true);
  find.count->setValue(2);
  find.show();
  find.Start();
  ASSERT_TRUE(WaitUntil([&] { return !find.Running(); }));
  ASSERT_TRUE(Activate(*find.table));
  // Ctrl+B sent from the Find window's table shows the shortlist window.
  QTest::keyClick(find.table, Qt::Key_B, Qt::ControlModifier);
  ShortlistWindow& shortlist = window->ShortlistView();
  EXPECT_TRUE(shortlist.isVisible()) << "Ctrl+B from the Find window";
  // A new word is listed so Ctrl+K sent from the shortlist has a name to check.
  controls().ListBox1->addItem(QStringLiteral("KEYED"));
  ASSERT_TRUE(Activate(*shortlist.table));
  QTest::keyClick(shortlist.table, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(window->CheckingListedNames() || window->RowVerdicts(0).size() == 1)
      << "Ctrl+K from the shortlist";

  const QString domain = find.table->item(0, 0)->text();
  ASSERT_TRUE(Activate(*find.table));
  find.table->setCurrentCell(0, 0);
  const QStringList findMenu =
      MenuEntries([&] { QTest::keyClick(find.table, Qt::Key_F10, Qt::ShiftModifier); }, 0);
  EXPECT_EQ(findMenu, (QStringList{QStringLiteral("Add %1 to the shortlist").arg(domain),
                                   QStringLiteral("Put %1 in the Who Is box").arg(domain),
                                   QStringLiteral("Copy %1").arg(domain)}));
  EXPECT_TRUE(window->Shortlist()->Contains(domain.toStdString()));
  EXPECT_EQ(find.table->item(0, 5)->checkState(), Qt::Checked);
  ASSERT_EQ(shortlist.table->rowCount(), 1);

  ASSERT_TRUE(Activate(*shortlist.table));
  shortlist.table->setCurrentCell(0, 0);
  const QStringList shortlistMenu =
      MenuEntries([&] { QTest::keyClick(shortlist.table, Qt::Key_Menu); });
  EXPECT_TRUE(shortlistMenu.contains(QStringLiteral("Put %1 in the Who Is box").arg(domain)))
      << shortlistMenu.join(", ").toStdString();
  // The first Delete is refused and the second confirmed. Both ask the same question.
  log.ConfirmAnswers = {false, true};
  ASSERT_TRUE(Activate(*shortlist.table));
  QTest::keyClick(shortlist.table, Qt::Key_Delete);
  EXPECT_EQ(shortlist.table->rowCount(), 1) << "kept when the person says no";
  ASSERT_TRUE(Activate(*shortlist.table));
  QTest::keyClick(shortlist.table, Qt::Key_Delete);
  EXPECT_EQ(log.Questions,
            std::vector<std::string>(2, "Remove " + domain.toStdString() + " from the shortlist?"));
  EXPECT_EQ(shortlist.table->rowCount(), 0);
  EXPECT_FALSE(window->Shortlist()->Contains(domain.toStdString()));
  EXPECT_EQ(shortlist.status->text(), QStringLiteral("Removed %1").arg(domain));

  ASSERT_TRUE(Activate(*find.table));
  // Ctrl+Q sent from the Find window hides the main window.
  QTest::keyClick(find.table, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible()) << "Ctrl+Q from the Find window";
  std::filesystem::remove(DefaultShortlistPath());
}

// The frame is 1 px left and right, 20 px above and 5 px below, so the content must lie within x 1
// to 639 and y 20 to 495. That allows 638 by 475 at most. A 300 by 200 window wanted at (500, 400)
// moves to (639 − 300, 495 − 200) = (339, 295).
TEST(ScreenFit, WindowsStayWithinTheFreeArea) {
  const QRect screen(0, 0, 640, 500);
  const QMargins frame(1, 20, 1, 5);
  const struct {
    const char* Case;
    QRect Wanted;
    QRect Fitted;
  } cases[] = {
      {"fits", {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"too large both ways", {0, 0, 720, 520}, {1, 20, 638, 475}},
      {"reaches past the right and bottom", {500, 400, 300, 200}, {339, 295, 300, 200}},
      {"title bar above the screen", {50, 5, 300, 200}, {50, 20, 300, 200}},
      {"left of the screen", {-80, 100, 300, 200}, {1, 100, 300, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitWithin(c.Wanted, screen, frame), c.Fitted) << c.Case;
}

TEST_F(MainWindowTest, ShortlistShowsTimesAsAPersonReadsThemAndSaysWhatItDid) {
  const QLocale british(QLocale::English, QLocale::UnitedKingdom);
  const QLocale american(QLocale::English, QLocale::UnitedStates);
  const struct {
    std::string Iso;
    QLocale Locale;
    QString Shown;
  } cases[] = {
      {"2026-12-13T14:02:11Z", british, "13 Dec 2026 14:02"},
      {"2026-12-13T14:02:11Z", american, "13 Dec 2026 2:02 PM"},
      {"", british, ""},
      {"not a time", british, "not a time"},
  };
  // An empty time shows as empty, and text that is not a time is shown as it is. In each case the
  // full form, used as the tooltip, contains the original text.
  for (const auto& c : cases) {
    const ReadableTime time = ReadableCheckedTime(c.Iso, c.Locale);
    EXPECT_EQ(time.Shown, c.Shown) << c.Iso;
    EXPECT_TRUE(time.Full.contains(QString::fromStdString(c.Iso))) << c.Iso;
  }

  OpenMain();
  window->Star({"kept.com", velmoro::Availability::Free, velmoro::VerdictSource::Rdap, ""});
  ShortlistWindow& shortlist = window->ShortlistView();
  const ShortlistEntry entry = window->Shortlist()->Entries().at(0);
  QTableWidgetItem* checked = shortlist.table->item(0, 2);
  EXPECT_EQ(checked->text(), ReadableCheckedTime(entry.Checked).Shown);
  // No 'T' in the shown text, so the raw ISO form is not what the person sees.
  EXPECT_FALSE(checked->text().contains('T'));
  EXPECT_TRUE(checked->toolTip().contains(QString::fromStdString(entry.Checked)));
  // The status line reports the re-check while it runs and again when it is done.
  shortlist.Recheck(false);
  EXPECT_EQ(shortlist.status->text(), "Re-checking 1 name...");
  ASSERT_TRUE(WaitUntil([&] { return !shortlist.Running(); }));
  EXPECT_EQ(shortlist.status->text(), "Re-checked 1 name");
  std::filesystem::remove(DefaultShortlistPath());
}

// The form's frame: a title bar with a close box only, a fixed size, and the menu bar.
TEST_F(MainWindowTest, TheWindowHasTheFormsFrame) {
  // The flags of a freshly built TForm1 are the reference that the opened main window must match.
  const Qt::WindowFlags formFlags = TForm1(std::make_unique<FakeInteraction>(log)).windowFlags();
  OpenMain();
  EXPECT_EQ(window->windowFlags(), formFlags);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window->windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Equal minimum and maximum sizes keep the window from being resized.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_TRUE(window->menuBar()->isVisibleTo(window.get()));
}

// Help explains what a person meets; About says the version and the licence and links nowhere.
// Each fits the screen and shows all its text, scrolling when it must (also run at
// QT_SCALE_FACTOR=2 and QT_FONT_DPI=144).
TEST(HelpAndAbout, ExplainWhatAPersonMeetsAndShowAllTheirText) {
  // Each box pairs its factory with phrases its text must contain.
  const struct {
    const char* Box;
    std::unique_ptr<QDialog> (*Make)(QWidget*);
    QStringList Says;
  } boxes[] = {
      {"help",
       MakeHelpBox,
       {"score", "Best first", "free:", "taken:", "unknown:", "rate limited", "invalid:", "Novel",
        "Clean", "Filters...", "Who Is", "No socks", "Socks4 ", "Socks4A", "Socks5",
        "replaces the verdicts", "Shift+F10", "Delete", "Escape"}},
      {"about", MakeAboutBox, {"Velmoro " VELMORO_VERSION, "MIT licence", "Kevin Atkinson"}},
  };
  for (const auto& box : boxes) {
    const std::unique_ptr<QDialog> dialog = box.Make(nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << box.Box;
    const auto* text = dialog->findChild<QTextBrowser*>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr) << box.Box;
    const QString plain = text->toPlainText();
    for (const QString& said : box.Says) {
      EXPECT_TRUE(plain.contains(said)) << box.Box << " says " << said.toStdString();
    }
    // No "href" in the HTML means the text holds no links.
    EXPECT_FALSE(text->toHtml().contains("href")) << box.Box;
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->geometry())) << box.Box;
    const int documentHeight = static_cast<int>(text->document()->size().height());
    const QScrollBar* bar = text->verticalScrollBar();
    // Either the document fits the viewport, or the scroll bar is visible and its range covers the
    // overflow. A 900 px document in a 600 px viewport needs a maximum of at least 300.
    EXPECT_TRUE(documentHeight <= text->viewport()->height() ||
                (bar->isVisible() && bar->maximum() >= documentHeight - text->viewport()->height()))
        << box.Box << ": " << documentHeight << " in " << text->viewport()->height();
    const auto* close = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(close, nullptr);
    // The button box must lie wholly inside the dialog, so its close button is never cut off.
    EXPECT_TRUE(
        dialog->rect().contains(QRect(close->mapTo(dialog.get(), QPoint()), close->size())));
  }
}

}  // namespace
