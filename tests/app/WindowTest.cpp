// SPDX-License-Identifier: MIT
#include <QFile>
#include <QFocusEvent>
#include <QTest>
#include <functional>

#include "DictionaryFile.h"
#include "ScriptedServer.h"
#include "WindowFixture.h"

namespace {

using velmoro::testing::ReadBytes;

struct Availability {
  bool Save, SaveAs, Generate, WhoIs, ProxyFields;
  friend bool operator==(const Availability&, const Availability&) = default;
};

std::ostream& operator<<(std::ostream& out, const Availability& a) {
  return out << "save " << a.Save << ", save as " << a.SaveAs << ", generate " << a.Generate
             << ", who is " << a.WhoIs << ", proxy fields " << a.ProxyFields;
}

// One row per event, in order; each shows what the commands look like afterwards.
TEST_F(WindowTest, CommandsFollowTheirEventsAlone) {
  // The text is 22 bytes long; learning it is what first enables Save, Save As and Generate in the
  // table below.
  const QString text = Write("text.txt", "the cat sat on the mat");
  // The dictionary holds one trigram and is written before the window opens, so the later "load a
  // dictionary" row has a valid file to read.
  const QString dictionary = dir.File("d.VMDic").c_str();
  {
    velmoro::TDictionary d;
    d.AddTrigram('A', 'B', 'C', false);
    ASSERT_EQ(velmoro::WriteDictionaryFile(dictionary.toStdString(), d),
              velmoro::WriteOutcome::Written);
  }
  Open();
  // Each row runs its event against the one window opened above, so every row starts from the
  // state the rows before it left behind. Reordering rows changes what each expected Availability
  // must be.
  const struct Row {
    const char* Event;
    std::function<void()> Run;
    Availability After;
  } rows[] = {
      {"window created", [] {}, {false, false, false, false, false}},
      {"learn cancelled", [&] { ui().SpeedButton5->click(); }, {false, false, false, false, false}},
      {"learn a missing file",
       [&] {
         // A name in a folder that exists but with no such file; this row accounts for the first
         // expected message, "File not found!".
         log.OpenAnswers.push_back(dir.File("missing.txt").c_str());
         ui().SpeedButton5->click();
       },
       {false, false, false, false, false}},
      {"learn a text",
       [&] {
         log.OpenAnswers.push_back(text);
         ui().SpeedButton5->click();
       },
       {true, true, true, false, false}},
      {"generate", [&] { ui().SpeedButton7->click(); }, {true, true, true, false, false}},
      {"select a word", [&] { ui().ListBox1->setCurrentRow(0); }, {true, true, true, true, false}},
      {"clear", [&] { ui().SpeedButton4->click(); }, {false, false, false, true, false}},
      {"key released with a word selected",
       [&] { QTest::keyRelease(ui().ListBox1, Qt::Key_Down); },
       {false, false, false, true, false}},
      {"selection removed",
       [&] { ui().ListBox1->clearSelection(); },
       {false, false, false, false, false}},
      {"load a missing file",
       [&] {
         // Loading a missing dictionary accounts for the second expected message, "Error open
         // file!". No command becomes enabled.
         log.OpenAnswers.push_back(dir.File("missing.VMDic").c_str());
         ui().SpeedButton1->click();
       },
       {false, false, false, false, false}},
      {"load cancelled", [&] { ui().SpeedButton1->click(); }, {false, false, false, false, false}},
      {"load a dictionary",
       [&] {
         log.OpenAnswers.push_back(dictionary);
         ui().SpeedButton1->click();
       },
       {true, true, true, false, false}},
      {"save writes back", [&] { ui().SpeedButton2->click(); }, {true, true, true, false, false}},
      {"connection Socks5",
       [&] { ui().ComboBox1->setCurrentIndex(3); },
       {true, true, true, false, true}},
      {"clear again", [&] { ui().SpeedButton4->click(); }, {false, false, false, false, true}},
      {"load a file without entries",
       [&] {
         // An eight-byte file that the row calls empty of entries. Loading it still enables Save,
         // Save As and Generate, so availability follows a successful load and not the entry
         // count.
         log.OpenAnswers.push_back(Write("none.VMDic", std::string("\0\0\0\0\0\0\0\0", 8)));
         ui().SpeedButton1->click();
       },
       {true, true, true, false, true}},
      {"save as chosen with the dictionary still empty",
       [&] {
         // Save As on the still-empty dictionary gives the third message, "Dictionary is empty!",
         // and must not create the file, as the final check confirms.
         log.SaveAnswers.push_back(dir.File("empty.VMDic").c_str());
         ui().SpeedButton3->click();
       },
       {true, true, true, false, true}},
      {"connection No socks",
       [&] { ui().ComboBox1->setCurrentIndex(0); },
       {true, true, true, false, false}},
  };
  for (const Row& row : rows) {
    row.Run();
    // The fields are read in Availability's order: SpeedButton2, SpeedButton3, SpeedButton7,
    // SpeedButton8, then Edit1 standing for all proxy fields.
    const Availability now{ui().SpeedButton2->isEnabled(), ui().SpeedButton3->isEnabled(),
                           ui().SpeedButton7->isEnabled(), ui().SpeedButton8->isEnabled(),
                           ui().Edit1->isEnabled()};
    // The event text labels a failing row, and the loop goes on, so one run reports every row that
    // differs.
    EXPECT_EQ(now, row.After) << row.Event;
  }
  EXPECT_TRUE(log.Errors.empty());
  // Exactly three messages across all the rows, in this order; any other refusal in the table
  // would add to this list.
  EXPECT_EQ(log.Messages, (std::vector<std::string>{"File not found!", "Error open file!",
                                                    "Dictionary is empty!"}));
  EXPECT_FALSE(QFile::exists(dir.File("empty.VMDic").c_str()));
}

TEST_F(WindowTest, ProxyFieldsMoveTogether) {
  Open();
  // Index 0 is checked between two non-zero indexes, so the fields must both turn off and turn
  // back on.
  for (const int index : {1, 0, 2}) {
    ui().ComboBox1->setCurrentIndex(index);
    for (QWidget* field :
         std::initializer_list<QWidget*>{ui().Label8, ui().Edit1, ui().Label11, ui().CSpinEdit3,
                                         ui().Label9, ui().Edit2, ui().Label10, ui().Edit3}) {
      // All eight proxy labels and inputs are enabled exactly when the index is not 0. Label7 and
      // ComboBox1 stay enabled throughout.
      EXPECT_EQ(field->isEnabled(), index != 0) << field->objectName().toStdString();
    }
    EXPECT_TRUE(ui().Label7->isEnabled());
    EXPECT_TRUE(ui().ComboBox1->isEnabled());
  }
}

TEST_F(WindowTest, LearnGenerateSaveClearAndLoadBack) {
  Open();
  log.OpenAnswers.push_back(Write("text.txt", "banana bandana cabana"));
  ui().SpeedButton5->click();
  ASSERT_TRUE(log.Messages.empty());
  EXPECT_EQ(form->TextFileName(), dir.File("text.txt"));
  EXPECT_EQ(log.OpenRequests.back().Filter, "All Files (*)");
  EXPECT_EQ(log.OpenRequests.back().DefaultSuffix, "");
  // The learned text is 21 characters long. The bar's maximum is 21 − 3 = 18 and its final value
  // is 21 − 4 = 17.
  EXPECT_EQ(ui().ProgressBar1->maximum(), 21 - 3);
  EXPECT_EQ(ui().ProgressBar1->value(), 21 - 4);
  const std::int32_t entries = form->Dictionary().Count();
  ASSERT_GT(entries, 0);

  // A count typed and not yet confirmed reaches the generator as typed.
  ui().CSpinEdit1->setText("600");
  ui().SpeedButton7->click();
  EXPECT_EQ(ui().ListBox1->count(), 600);
  EXPECT_EQ(ui().ProgressBar2->value(), 600);
  for (int i = 0; i < ui().ListBox1->count(); ++i) {
    const QString word = ui().ListBox1->item(i)->text();
    // Every generated word has 3 to 7 characters and is already upper case.
    ASSERT_TRUE(word.size() >= 3 && word.size() <= 7) << word.toStdString();
    ASSERT_EQ(word, word.toUpper());
  }

  // "Save" without a file name asks for one; cancelling writes nothing.
  ui().SpeedButton2->click();
  // No save answer is queued, so the dialog is cancelled. One request is logged and no dictionary
  // name is set.
  EXPECT_EQ(log.SaveRequests.size(), 1U);
  EXPECT_EQ(log.SaveRequests.back().Filter, "Dictionaryes (*.VMDic)");
  EXPECT_EQ(log.SaveRequests.back().DefaultSuffix, "VMDic");
  EXPECT_TRUE(form->DictFileName().empty());

  const QString saved = dir.File("saved.VMDic").c_str();
  log.SaveAnswers.push_back(saved);
  ui().SpeedButton3->click();
  EXPECT_EQ(form->DictFileName(), saved.toStdString());
  std::int32_t withStarts = 0;
  // Counts the entries with a non-zero start count, which sets the size of the file's word-start
  // section.
  for (std::int32_t i = 0; i < entries; ++i) withStarts += form->Dictionary().StartCount(i) != 0;
  ASSERT_GT(withStarts, 0);
  const std::int64_t words = form->Dictionary().Words().Size();
  ASSERT_GT(words, 0);
  // For example, 10 entries, 3 with starts and 3 words give 92 + 70 + 8 + 21 + 8 + 24 = 223 bytes.
  EXPECT_EQ(QFile(saved).size(), 92 + 7 * entries + 8 + 7 * withStarts + 8 + 8 * words)
      << "the entries, then the word-start section, then the learned words";

  // Clear empties the dictionary and forgets both file names, but leaves the 600 generated words
  // in the list.
  ui().SpeedButton4->click();
  EXPECT_EQ(form->Dictionary().Count(), 0);
  EXPECT_TRUE(form->DictFileName().empty());
  EXPECT_TRUE(form->TextFileName().empty());
  EXPECT_EQ(ui().ListBox1->count(), 600) << "clear leaves the word list";

  log.OpenAnswers.push_back(saved);
  ui().SpeedButton1->click();
  EXPECT_EQ(log.OpenRequests.back().Filter, "Dictionaries (*.VMDic)");
  EXPECT_EQ(log.OpenRequests.back().DefaultSuffix, "VMDic");
  // The last name chosen in the open dialog was text.txt, from Learn, so Load's dialog opens on it
  // even though it asks for dictionaries.
  EXPECT_EQ(log.OpenRequests.back().FileName, dir.File("text.txt").c_str())
      << "the open dialog opens on the name chosen last in it, by \"Learn...\" or \"Load\"";
  EXPECT_EQ(form->Dictionary().Count(), entries);
  EXPECT_EQ(form->DictFileName(), saved.toStdString());

  // "Load" merges: the same file again doubles every weight.
  const std::int32_t firstWeight = form->Dictionary().Weight(0);
  log.OpenAnswers.push_back(saved);
  ui().SpeedButton1->click();
  EXPECT_EQ(form->Dictionary().Count(), entries);
  // Loading the same file again keeps the entry count but adds each weight to itself, so weight 0
  // becomes twice its first value.
  EXPECT_EQ(form->Dictionary().Weight(0), 2 * firstWeight);
  EXPECT_TRUE(log.Messages.empty());
}

TEST_F(WindowTest, RefusalsShowTheirMessages) {
  Open();
  log.OpenAnswers.push_back(dir.File("absent.txt").c_str());
  ui().SpeedButton5->click();
  // The temp folder itself is offered as a text to learn. It exists but cannot be opened as a
  // file, giving the second "Error open file!".
  log.OpenAnswers.push_back(QString::fromStdString(dir.Path().string()));
  ui().SpeedButton5->click();
  log.OpenAnswers.push_back(dir.File("absent.VMDic").c_str());
  ui().SpeedButton1->click();
  // A one-byte file that opens but does not parse, giving "Error read file!".
  log.OpenAnswers.push_back(Write("bad.VMDic", "\x05"));
  ui().SpeedButton1->click();

  log.OpenAnswers.push_back(Write("ends.txt", "ab cd "));  // only end-of-word entries
  // Of this learn and the generate that follows, only "Dictionary is empty!" is expected.
  ui().SpeedButton5->click();
  ui().SpeedButton7->click();
  // The folder does not exist, so Save As gives "Unable open file!", the last of the six messages.
  log.SaveAnswers.push_back(dir.File("no/such/folder.VMDic").c_str());
  ui().SpeedButton3->click();
  EXPECT_EQ(log.Messages, (std::vector<std::string>{"File not found!", "Error open file!",
                                                    "Error open file!", "Error read file!",
                                                    "Dictionary is empty!", "Unable open file!"}));
  EXPECT_TRUE(log.Errors.empty());
}

TEST_F(WindowTest, CountsOfZeroOrBelowMakeNoWordsAndNoBox) {
  Open();
  log.OpenAnswers.push_back(Write("text.txt", "banana"));
  ui().SpeedButton5->click();
  ui().SpeedButton7->click();
  // With the count left at its initial value, Generate fills the list with 10 words.
  ASSERT_EQ(ui().ListBox1->count(), 10);
  for (const char* count : {"0", "-3"}) {
    ui().CSpinEdit1->setText(count);
    ui().SpeedButton7->click();
    // A count of 0 or below empties the list and shows no message or error box.
    EXPECT_EQ(ui().ListBox1->count(), 0) << count;
  }
  EXPECT_TRUE(log.Messages.empty());
  EXPECT_TRUE(log.Errors.empty());
}

TEST_F(WindowTest, SelectingAWordFillsTheDomainField) {
  Open();
  log.OpenAnswers.push_back(Write("text.txt", "abcd "));
  ui().SpeedButton5->click();
  ui().SpeedButton7->click();
  ui().ListBox1->setCurrentRow(2);
  // Selecting row 2 puts that word plus ".com" into Edit4.
  EXPECT_EQ(ui().Edit4->text(), ui().ListBox1->item(2)->text() + ".com");
  ui().ListBox1->clearSelection();
  EXPECT_FALSE(ui().SpeedButton8->isEnabled());
  // Clearing the selection disables Who Is but leaves Edit4's text as it was.
  EXPECT_EQ(ui().Edit4->text(), ui().ListBox1->item(2)->text() + ".com") << "field keeps its text";
}

TEST_F(WindowTest, AboutLabelsOpenTheMakersPageAndLabel4Underlines) {
  Open();
  QTest::mouseClick(ui().Label3, Qt::LeftButton);
  QTest::mouseClick(ui().Label4, Qt::LeftButton);
  ASSERT_EQ(log.WebPages.size(), 2U);
  // Both labels open the same page, the homepage macro's text.
  EXPECT_EQ(log.WebPages[0], log.WebPages[1]);
  EXPECT_EQ(log.WebPages[0].toString(), QStringLiteral(VELMORO_HOMEPAGE));

  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(ui().Label3, &enter);
  // Only Label4 reacts to hovering. It underlines on enter and drops the underline on leave, while
  // its bold stays throughout.
  EXPECT_FALSE(ui().Label3->font().underline());
  QApplication::sendEvent(ui().Label4, &enter);
  EXPECT_TRUE(ui().Label4->font().underline());
  EXPECT_TRUE(ui().Label4->font().bold());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(ui().Label4, &leave);
  EXPECT_FALSE(ui().Label4->font().underline());
  EXPECT_TRUE(ui().Label4->font().bold());
}

TEST_F(WindowTest, LayoutMatchesTheFormDescription) {
  Open();
  EXPECT_EQ(form->windowTitle(), "Velmoro");
  EXPECT_EQ(form->size(), QSize(414, 368));
  // Equal minimum and maximum sizes fix the window at 414 by 368.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(ui().GroupBox3->parentWidget(), ui().GroupBox2);
  EXPECT_EQ(ui().SpeedButton7->geometry(), QRect(8, 216, 57, 22));
  EXPECT_EQ(ui().Edit3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(ui().CheckBox1->toolTip(),
            "If checked then you can't learn adn use\nnot english symbols\n(reccomended for "
            "domain name generation)");
  for (QAbstractButton* button : form->findChildren<QPushButton*>()) {
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  }

  // Every caption is whole inside its control at the font the window chose.
  for (const QLabel* label : form->findChildren<QLabel*>()) {
    for (const QString& line : label->text().split('\n')) {
      // A label may span several lines, so each line is measured against the label's width.
      // Buttons below must fit strictly inside theirs.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width())
          << label->objectName().toStdString();
    }
  }
  for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
        << button->objectName().toStdString();
  }

  // The Tab order, starting from the check box.
  const std::vector<QWidget*> expected{
      ui().CheckBox1, ui().ListBox1, ui().CSpinEdit1, ui().CSpinEdit2, ui().ComboBox1,
      ui().Edit1,     ui().Edit2,    ui().Edit3,      ui().CSpinEdit3, ui().Edit4};
  // Index 1 enables Edit1, Edit2, Edit3 and CSpinEdit3; while disabled they would be skipped and
  // the expected order would fail.
  ui().ComboBox1->setCurrentIndex(1);  // proxy fields take the focus only when enabled
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    QWidget* next = expected[i]->nextInFocusChain();
    // Skips widgets that never take Tab focus, disabled ones, ones that hand focus to a proxy, and
    // children of the current widget, so only the next real Tab stop is compared.
    while (next->focusPolicy() == Qt::NoFocus || !next->isEnabled() ||
           next->focusProxy() != nullptr || next->parentWidget() == expected[i]) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, expected[i + 1]) << expected[i]->objectName().toStdString();
  }
}

// Files named on the command line load as "Load" loads them, in order, each merging into the
// Dictionary; without any the window starts as always.
TEST_F(WindowTest, FilesFromTheCommandLineLoadAsLoadDoes) {
  // Writes a dictionary with trigram ABC at the given weight, and XYZ at weight 1 when second is
  // set. It returns the file's path.
  const auto save = [&](const std::string& name, std::int32_t weight, bool second) {
    velmoro::TDictionary d;
    d.MergeTrigram('A', 'B', 'C', weight, false);
    if (second) d.MergeTrigram('X', 'Y', 'Z', 1, false);
    EXPECT_EQ(velmoro::WriteDictionaryFile(dir.File(name), d), velmoro::WriteOutcome::Written);
    return dir.File(name);
  };
  const std::string one = save("one.VMDic", 1, false);
  const std::string two = save("two.VMDic", 2, true);
  const std::string missing = dir.File("missing.VMDic");
  const std::string malformed = Write("bad.VMDic", "\x05").toStdString();
  const struct {
    const char* Case;
    std::vector<std::string> Files;
    std::int32_t Count, FirstWeight;
    std::string DictFileName;
    std::vector<std::string> Messages;
  } cases[] = {
      {"none", {}, 0, 0, "", {}},
      {"one", {one}, 1, 1, one, {}},
      {"several", {one, two}, 2, 3, two, {}},
      {"unreadable ones",
       {missing, one, malformed},
       1,
       1,
       one,
       {"Error open file!", "Error read file!"}},
  };
  for (const auto& c : cases) {
    // The log is reset and a new window opened for each case, so messages and requests from
    // earlier cases never count.
    log = {};
    Open();
    form->LoadDictionaryFiles(c.Files);
    EXPECT_EQ(form->Dictionary().Count(), c.Count) << c.Case;
    if (c.Count > 0) {
      EXPECT_EQ(form->Dictionary().Weight(0), c.FirstWeight) << c.Case;
    }
    EXPECT_EQ(form->DictFileName(), c.DictFileName) << c.Case;
    const bool loaded = !c.DictFileName.empty();
    EXPECT_EQ(ui().SpeedButton2->isEnabled(), loaded) << c.Case;
    EXPECT_EQ(ui().SpeedButton3->isEnabled(), loaded) << c.Case;
    EXPECT_EQ(ui().SpeedButton7->isEnabled(), loaded) << c.Case;
    EXPECT_EQ(log.Messages, c.Messages) << c.Case;
    EXPECT_TRUE(log.Errors.empty()) << c.Case;
    if (!c.Files.empty()) {  // the open dialog goes on from the last file named, as after "Load"
      ui().SpeedButton1->click();
      // The dialog opens on the last file named even when that file failed, as the malformed file
      // in the last case shows.
      EXPECT_EQ(log.OpenRequests.back().FileName.toStdString(), c.Files.back()) << c.Case;
    }
    form.reset();
  }
}

TEST(ErrorBoxText, AppendsAPeriodAfterCharactersThatSortAfterIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Socket Error", "Socket Error."},
      {"ends.", "ends."},
      {"Failed to get data for 'Port'", "Failed to get data for 'Port'"},
      {"comma,", "comma,"},
      {"slash/", "slash/."},
      {"digit 7", "digit 7."},
      {"high \xE9", "high \xE9."},
  };
  // A period is added only after a character that sorts above '.'. Comma and quote get none. The
  // byte \xE9 gets one, so bytes are compared as unsigned. An empty message stays empty.
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

}  // namespace

namespace {

// "Who Is?" sends the domain field as it stands and shows the whole answer, or the error box.
TEST_F(WindowTest, WhoIsShowsTheAnswerOrTheError) {
  std::string request;
  // The scripted server reads one request line, records it, and answers with a single line.
  auto server = std::make_unique<ScriptedServer>([&](ScriptedPeer& peer) {
    request = peer.ReadLine();
    peer.Write("No match for \"ABCD.COM\".\r\n");
  });
  // The window's whois client points at the local scripted server instead of a real one.
  form = std::make_unique<TForm1>(std::make_unique<FakeInteraction>(log),
                                  velmoro::WhoisClient("127.0.0.1", server->Port()));
  log.OpenAnswers.push_back(Write("text.txt", "abcd "));
  ui().SpeedButton5->click();
  ui().SpeedButton7->click();
  ui().ListBox1->setCurrentRow(0);
  ui().Edit4->setText(ui().Edit4->text() + " edited");
  ui().SpeedButton8->click();
  server.reset();
  // The request is Edit4's text exactly as edited, " edited" included, ended with CRLF.
  EXPECT_EQ(request, ui().ListBox1->item(0)->text().toStdString() + ".com edited\r\n");
  // The whole answer, with its CRLF, reaches the log as one item, and no message box appears.
  EXPECT_EQ(log.Answers, (std::vector<std::string>{"No match for \"ABCD.COM\".\r\n"}));
  EXPECT_TRUE(log.Messages.empty());

  // The server is gone now: the next query fails into the error box, the window goes on.
  ui().SpeedButton8->click();
  ASSERT_EQ(log.Errors.size(), 1U);
  // The failed connection shows as one error box with this exact text, and Who Is stays enabled
  // for another try.
  EXPECT_EQ(log.Errors[0], "Socket Error # 10061\r\nConnection refused.");
  EXPECT_TRUE(ui().SpeedButton8->isEnabled());
}

}  // namespace
