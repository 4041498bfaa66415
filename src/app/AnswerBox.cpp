// SPDX-License-Identifier: MIT
#include "AnswerBox.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "TextOfBytes.h"

namespace {

// The characters after which the text area starts a new line of its own.
bool EndsLine(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

struct TextExtent {
  qsizetype Lines = 1;
  qsizetype LongestLine = 0;  // in characters
};

TextExtent ExtentOf(const QString& text) {
  TextExtent extent;
  qsizetype line = 0;
  QChar previous;
  for (const QChar c : text) {
    if (!EndsLine(c)) {
      extent.LongestLine = std::max(extent.LongestLine, ++line);
    } else if (c != QLatin1Char('\n') || previous != QLatin1Char('\r')) {  // CR LF is one end
      ++extent.Lines;
      line = 0;
    }
    previous = c;
  }
  return extent;
}

const QString kFillName = QStringLiteral("AnswerFill");

// Each piece costs the event loop a few tens of milliseconds.
constexpr qsizetype kPieceSize = 256 * 1024;

// Where the piece that starts at start ends: after a line end, so that no CR LF is parted and
// each piece adds whole lines.
qsizetype PieceEnd(const QString& text, qsizetype start) {
  const qsizetype limit = std::min(text.size(), start + kPieceSize);
  if (limit == text.size()) return limit;
  for (qsizetype end = limit; end > start; --end) {
    const QChar last = text[end - 1];
    if (last == QLatin1Char('\n') || last == QChar::ParagraphSeparator ||
        (last == QLatin1Char('\r') && text[end] != QLatin1Char('\n'))) {
      return end;
    }
  }
  return limit;
}

// Adds the text to the end of the area piece by piece: the first now, each further one on a turn
// of the event loop, while the area lives.
void FillGradually(QPlainTextEdit& area, const QString& text) {
  auto addPiece = [&area, text, start = qsizetype{0}]() mutable {
    const qsizetype end = PieceEnd(text, start);
    QTextCursor cursor(area.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(text).sliced(start, end - start).toString());
    start = end;
    return start == text.size();
  };
  if (addPiece()) return;
  auto* timer = new QTimer(&area);
  timer->setObjectName(kFillName);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, addPiece]() mutable {
    if (!addPiece()) return;
    timer->stop();
    timer->setObjectName(QString());
    timer->deleteLater();
  });
  timer->start(0);
}

// Big enough for the answer when that fits, at most most of the screen.
QSize FittingSize(const QPlainTextEdit& area, const TextExtent& extent) {
  constexpr int kSmallestWidth = 320;
  constexpr int kSmallestHeight = 160;
  constexpr int kMargin = 80;  // frame, scroll bars and the OK row
  const QFontMetrics metrics(area.font());
  const qsizetype width =
      std::min<qsizetype>(extent.LongestLine, 200) * metrics.horizontalAdvance(QLatin1Char('M'));
  const qsizetype height = std::min<qsizetype>(extent.Lines, 200) * metrics.lineSpacing();
  QSize wanted(std::max<int>(kSmallestWidth, static_cast<int>(width) + kMargin),
               std::max<int>(kSmallestHeight, static_cast<int>(height) + kMargin));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size() * 0.8;
    wanted = wanted.boundedTo(room);
  }
  return wanted;
}

}  // namespace

QString ShownAnswerText(const QString& answer) {
  QString shown;
  qsizetype line = 0;
  qsizetype copied = 0;  // answer[0, copied) is in shown already
  for (qsizetype i = 0; i < answer.size(); ++i) {
    const QChar c = answer[i];
    if (EndsLine(c)) {
      line = 0;
      continue;
    }
    // A break never parts the two halves of a character beyond the 16-bit range.
    if (line >= kLongestShownLine && !c.isLowSurrogate()) {
      if (shown.isEmpty()) shown.reserve(answer.size() + answer.size() / kLongestShownLine + 1);
      shown.append(QStringView(answer).sliced(copied, i - copied));
      shown.append(QLatin1Char('\n'));
      copied = i;
      line = 0;
    }
    ++line;
  }
  if (copied == 0) return answer;
  shown.append(QStringView(answer).sliced(copied));
  return shown;
}

bool AnswerBoxComplete(const QDialog& box) { return box.findChild<QTimer*>(kFillName) == nullptr; }

std::unique_ptr<QDialog> MakeAnswerBox(const std::string& answer) {
  auto box = std::make_unique<QDialog>();
  box->setWindowTitle(QStringLiteral("Velmoro"));

  // QPlainTextEdit knows no markup at all, unlike QMessageBox or QTextEdit.
  auto* area = new QPlainTextEdit(box.get());
  area->setObjectName(QStringLiteral("Answer"));
  area->setReadOnly(true);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setUndoRedoEnabled(false);
  // Answers often align columns with spaces.
  area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  area->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QString shown = ShownAnswerText(TextOfBytes(answer));
  FillGradually(*area, shown);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box.get());
  QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
  auto* layout = new QVBoxLayout(box.get());
  layout->addWidget(area);
  layout->addWidget(buttons);
  box->resize(FittingSize(*area, ExtentOf(shown)));
  return box;
}
