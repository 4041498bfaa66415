// SPDX-License-Identifier: MIT
// The boxes the real QtUserInteraction runs, built and shown without a modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "AnswerBox.h"
#include "UserInteraction.h"

namespace {

TEST(MessageBox, ShowsItsTextAsPlainTextWithCaptionAndOk) {
  const struct {
    const char* Case;
    QMessageBox::Icon Icon;
    std::string Text;
    QString Shown;
  } cases[] = {
      {"markup", QMessageBox::NoIcon, "<h1 style='color:red'>SUSPENDED</h1><a href='x'>y</a>",
       "<h1 style='color:red'>SUSPENDED</h1><a href='x'>y</a>"},
      {"error box", QMessageBox::Critical, "<b>Socket Error</b>.", "<b>Socket Error</b>."},
      {"UTF-8", QMessageBox::NoIcon, "caf\xC3\xA9", QString::fromUtf8("caf\xC3\xA9")},
      {"other bytes, one character each", QMessageBox::NoIcon, "caf\xE9\x80",
       QString::fromLatin1("caf\xE9\x80")},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(c.Icon, c.Text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << c.Case;
    EXPECT_EQ(box->text(), c.Shown) << c.Case;
    EXPECT_EQ(box->icon(), c.Icon) << c.Case;
    EXPECT_EQ(box->windowTitle(), "Velmoro") << c.Case;
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok) << c.Case;
    box->show();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << c.Case;
    EXPECT_EQ(label->text(), c.Shown) << c.Case;
  }
}

struct ShownBox {
  std::unique_ptr<QDialog> Box;
  bool Complete = false;
  QPlainTextEdit* Area = nullptr;
  QPushButton* Ok = nullptr;
};

// Shows the box and waits until it holds the whole answer; the generous limit only proves that
// nothing hangs (the build under test is instrumented and the machine shared).
ShownBox ShowAnswerBox(const std::string& answer) {
  ShownBox shown{MakeAnswerBox(answer)};
  shown.Box->show();
  shown.Complete = QTest::qWaitFor([&] { return AnswerBoxComplete(*shown.Box); }, 60000);
  shown.Area = shown.Box->findChild<QPlainTextEdit*>(QStringLiteral("Answer"));
  if (const auto* buttons = shown.Box->findChild<QDialogButtonBox*>()) {
    shown.Ok = buttons->button(QDialogButtonBox::Ok);
  }
  return shown;
}

// The box and its OK button lie within the screen, and OK is not covered by the text area.
void ExpectFitsTheScreen(const ShownBox& shown) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(shown.Box->frameGeometry()))
      << shown.Box->width() << "x" << shown.Box->height();
  ASSERT_NE(shown.Ok, nullptr);
  EXPECT_TRUE(shown.Ok->isVisible());
  const QRect ok(shown.Ok->mapTo(shown.Box.get(), QPoint(0, 0)), shown.Ok->size());
  EXPECT_TRUE(shown.Box->rect().contains(ok));
  EXPECT_FALSE(shown.Area->geometry().intersects(ok));
}

// A server (or anyone on the way) sends markup meant to look like a warning, a link whose text
// says one address and opens another, and an image from the local disk: all of it shows as the
// characters it is.
TEST(AnswerBox, ShowsMarkupLiterally) {
  const std::string answer =
      "<h1 style=\"color:red\">DOMAIN SUSPENDED</h1>\n"
      "<a href=\"https://elsewhere.invalid/\">https://registrar.invalid/</a>\n"
      "<img src=\"file:///usr/share/pixmaps/debian-logo.png\">\n"
      "Domain Name: EXAMPLE.COM\n";
  const ShownBox shown = ShowAnswerBox(answer);
  ASSERT_TRUE(shown.Complete);
  ASSERT_NE(shown.Area, nullptr);
  EXPECT_EQ(shown.Box->windowTitle(), "Velmoro");
  EXPECT_TRUE(shown.Area->isReadOnly());
  EXPECT_EQ(shown.Area->toPlainText(), QString::fromStdString(answer));
  EXPECT_FALSE(shown.Area->textInteractionFlags() & Qt::LinksAccessibleByMouse);
  EXPECT_TRUE(shown.Box->findChildren<QTextEdit*>().isEmpty()) << "no rich-text widget";
  EXPECT_TRUE(shown.Box->findChildren<QLabel*>().isEmpty());
  for (QTextBlock block = shown.Area->document()->begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextCharFormat format = fragment.fragment().charFormat();
      EXPECT_FALSE(format.isAnchor() || format.isImageFormat() || format.fontWeight() > 400 ||
                   format.hasProperty(QTextFormat::ForegroundBrush))
          << fragment.fragment().text().toStdString();
    }
  }
  ExpectFitsTheScreen(shown);
}

TEST(AnswerBox, ShowsASixteenMebibyteLineWholeAndFits) {
  std::string answer;
  answer.reserve(16 << 20);
  while (answer.size() < (16 << 20)) answer += "0123456789abcdef";
  answer.replace(answer.size() - 3, 3, "END");
  const ShownBox shown = ShowAnswerBox(answer);
  ASSERT_TRUE(shown.Complete);
  ASSERT_NE(shown.Area, nullptr);
  const QTextDocument& document = *shown.Area->document();
  EXPECT_GT(document.blockCount(), 1) << "shown broken into lines";
  QString whole;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    ASSERT_LE(block.length() - 1, kLongestShownLine);
    whole += block.text();
  }
  EXPECT_TRUE(whole == QString::fromLatin1(answer)) << "every byte, in order";
  ExpectFitsTheScreen(shown);
}

TEST(AnswerBox, BreaksOnlyLinesLongerThanTheLimitAndNeverInsideACharacter) {
  const QString limit(kLongestShownLine, QLatin1Char('a'));
  const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  const struct {
    const char* Case;
    QString Answer;
    QString Shown;
  } cases[] = {
      {"empty", "", ""},
      {"at the limit", limit + "\r\n" + limit, limit + "\r\n" + limit},
      {"one over", limit + "b", limit + "\nb"},
      {"twice over", limit + limit + "b", limit + "\n" + limit + "\nb"},
      {"a line end restarts the count", "x\n" + limit + "\r" + limit + "b",
       "x\n" + limit + "\r" + limit + "\nb"},
      {"pair across the limit", limit.first(kLongestShownLine - 1) + pair + "b",
       limit.first(kLongestShownLine - 1) + pair + "\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownAnswerText(c.Answer), c.Shown) << c.Case;
}

}  // namespace
