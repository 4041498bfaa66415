// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include "TCSpinEdit.h"

namespace {

// What is done to the field after its text is set.
enum class Action { Read, StepUp, StepDown, LeaveField, SetValue };

struct SpinCase {
  const char* Name;
  int Min, Max;
  const char* Typed;
  Action Do;
  int Argument;       // for SetValue
  int ExpectedValue;  // Value() afterwards
  const char* ExpectedText;
};

class TCSpinEditRules : public ::testing::TestWithParam<SpinCase> {};

// Sets the limits, then the text, applies the case's action, and checks both Value() and the text
// shown afterwards.
TEST_P(TCSpinEditRules, Apply) {
  const SpinCase& c = GetParam();
  TCSpinEdit field;
  field.setMinValue(c.Min);
  field.setMaxValue(c.Max);
  field.setText(QString::fromLatin1(c.Typed));
  switch (c.Do) {
    case Action::Read:
      break;
    case Action::StepUp:
      field.stepUp();
      break;
    case Action::StepDown:
      field.stepDown();
      break;
    case Action::LeaveField: {
      // A FocusOut event stands in for the person leaving the field, which is one point where the
      // value is clamped.
      QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(&field, &leave);
      break;
    }
    case Action::SetValue:
      field.setValue(c.Argument);
      break;
  }
  EXPECT_EQ(field.Value(), c.ExpectedValue);
  EXPECT_EQ(field.text().toStdString(), c.ExpectedText);
}

// Reading never clamps: "9999" reads as 9999 with limits 1 to 500. Text that is no int reads as
// the minimum and replaces the text. Stepping, leaving and setValue clamp, so "9999" stepped up
// gives 500. Equal limits of 0 mean no limits: "70000" left alone stays 70000, and "-5" stepped
// down gives -6.
INSTANTIATE_TEST_SUITE_P(
    Cases, TCSpinEditRules,
    ::testing::Values(
        SpinCase{"ReadUnclamped", 1, 500, "9999", Action::Read, 0, 9999, "9999"},
        SpinCase{"NegativeReadUnclamped", 1, 500, "-3", Action::Read, 0, -3, "-3"},
        SpinCase{"EmptyReadsAsMinimum", 1, 500, "", Action::Read, 0, 1, "1"},
        SpinCase{"TextReadsAsMinimum", 1, 500, "ten", Action::Read, 0, 1, "1"},
        SpinCase{"TooLargeForIntReadsAsMinimum", 1, 500, "99999999999", Action::Read, 0, 1, "1"},
        SpinCase{"EmptyPortReadsAsZero", 0, 0, "", Action::Read, 0, 0, "0"},
        SpinCase{"StepUpClamps", 1, 500, "9999", Action::StepUp, 0, 500, "500"},
        SpinCase{"StepUpAddsOne", 1, 500, "10", Action::StepUp, 0, 11, "11"},
        SpinCase{"StepDownClamps", 1, 500, "1", Action::StepDown, 0, 1, "1"},
        SpinCase{"StepDownSubtractsOne", 1, 500, "7", Action::StepDown, 0, 6, "6"},
        SpinCase{"LeavingClampsHigh", 1, 500, "9999", Action::LeaveField, 0, 500, "500"},
        SpinCase{"LeavingClampsLow", 1, 500, "-5", Action::LeaveField, 0, 1, "1"},
        SpinCase{"LeavingKeepsInRange", 1, 500, "42", Action::LeaveField, 0, 42, "42"},
        SpinCase{"LeavingNonNumberShowsMinimum", 1, 500, "x", Action::LeaveField, 0, 1, "1"},
        SpinCase{"NoLimitsWhenEqual", 0, 0, "70000", Action::LeaveField, 0, 70000, "70000"},
        SpinCase{"NoLimitsNegative", 0, 0, "-5", Action::StepDown, 0, -6, "-6"},
        SpinCase{"SetValueClamps", 1, 500, "10", Action::SetValue, 600, 500, "500"},
        SpinCase{"SetValueNoLimits", 0, 0, "10", Action::SetValue, -70000, -70000, "-70000"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two setText calls and stepUp ("123" to "124") each change the text, giving 3 signals.
// setValue(124) leaves the text "124" as it is, so no fourth signal follows.
TEST(TCSpinEdit, EveryTextChangeRunsTheChangeEvent) {
  TCSpinEdit field;
  field.setMinValue(1);
  field.setMaxValue(500);
  QSignalSpy changes(&field, &TCSpinEdit::Change);
  field.setText("12");
  field.setText("123");
  field.stepUp();
  EXPECT_EQ(changes.count(), 3);
  field.setValue(124);  // the same text: no change
  EXPECT_EQ(changes.count(), 3);
}

}  // namespace
