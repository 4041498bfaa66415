// SPDX-License-Identifier: MIT
#include "TCSpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

// Starts at "0"; every text change, typed or set, goes to Change.
TCSpinEdit::TCSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  lineEdit()->setText(QStringLiteral("0"));
  connect(lineEdit(), &QLineEdit::textChanged, this, &TCSpinEdit::Change);
}

// Unlike Value, text that is not an integer reads as minValue_ without the text being changed.
int TCSpinEdit::ShownValue() const {
  bool isInteger = false;
  const int value = text().toInt(&isInteger);
  return isInteger ? value : minValue_;
}

void TCSpinEdit::setText(const QString& text) { lineEdit()->setText(text); }

// Text that is not an integer is replaced by minValue_; an integer is returned unclamped.
int TCSpinEdit::Value() {
  bool isInteger = false;
  const int value = text().toInt(&isInteger);
  if (isInteger) return value;
  lineEdit()->setText(QString::number(minValue_));
  return minValue_;
}

void TCSpinEdit::setValue(int value) {
  const QString shown = QString::number(Clamp(value));
  if (shown != text()) lineEdit()->setText(shown);
}

// Equal bounds mean no range, only int's limits: with both at 0, 5,000,000,000 becomes
// 2,147,483,647. With bounds 1 and 10, 12 becomes 10.
int TCSpinEdit::Clamp(long long value) const {
  if (minValue_ == maxValue_) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  }
  return static_cast<int>(std::clamp<long long>(value, minValue_, maxValue_));
}

// Any text may be typed; it is judged only when read, stepped or left.
QValidator::State TCSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void TCSpinEdit::fixup(QString&) const {}

void TCSpinEdit::stepBy(int steps) {
  // Adding in long long keeps int's largest value plus one from overflowing before Clamp.
  setValue(Clamp(static_cast<long long>(Value()) + steps));
  selectAll();
}

QAbstractSpinBox::StepEnabled TCSpinEdit::stepEnabled() const {
  // Both arrows always stay enabled; Clamp keeps the value within bounds.
  return StepUpEnabled | StepDownEnabled;
}

void TCSpinEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusOutEvent(event);
  const int value = Value();
  // Leaving the field brings a value outside the bounds back within them.
  if (Clamp(value) != value) setValue(value);
}
