// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractSpinBox>

// An integer field with up and down buttons and an optional range.
//
// Value() reads the text as typed, without the range, so a number typed and not yet confirmed
// reaches the reader unchanged; a text that is not an integer reads as MinValue and the field then
// shows it. Stepping and leaving the field clamp to the range. MinValue equal to MaxValue means no
// range at all. Every change of the text emits Change().
class TCSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
  Q_PROPERTY(int Value READ ShownValue WRITE setValue)

 public:
  explicit TCSpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return minValue_; }
  int MaxValue() const { return maxValue_; }
  void setMinValue(int value) { minValue_ = value; }
  void setMaxValue(int value) { maxValue_ = value; }

  // The text as typed, unjudged, as if the person had typed it.
  void setText(const QString& text);

  int Value();
  // Stores value clamped to the range.
  void setValue(int value);

 signals:
  void Change();

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  void stepBy(int steps) override;
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int ShownValue() const;
  int Clamp(long long value) const;

  int minValue_ = 0;
  int maxValue_ = 0;
};
