// SPDX-License-Identifier: MIT
#include "ProgressBarDriver.h"

#include <QProgressBar>
#include <algorithm>
#include <limits>

// Counts beyond int's range are divided down. For example, a maximum of 5,000,000,000 gives
// 5,000,000,000 / 2,147,483,647 + 1 = 3, so the bar runs from 0 to 1,666,666,666.
void ProgressBarDriver::SetMaximum(std::int64_t maximum) {
  constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
  maximumKnown_ = true;
  divisor_ = maximum > kLargest ? maximum / kLargest + 1 : 1;
  // A range of 0 to 0 would turn the bar into a busy indicator; an empty bar is what is meant.
  bar_.setRange(0, std::max(1, static_cast<int>(maximum / divisor_)));
  bar_.setValue(0);
  shownStep_ = -1;
  Paint(0);
}

void ProgressBarDriver::SetPosition(std::int64_t position) {
  if (!maximumKnown_) {
    // A range of 0 to 0 is the busy indicator, so it is set once rather than on every position.
    if (bar_.maximum() != 0) bar_.setRange(0, 0);
    return;
  }
  const int value = static_cast<int>(position / divisor_);
  bar_.setValue(value);
  const int width = std::max(1, bar_.width());
  // Paint gets the filled width in pixels, worked out in 64 bits so that value times width cannot
  // overflow. The bar is repainted only when that width changes.
  Paint(static_cast<int>(std::int64_t{value} * width / std::max(1, bar_.maximum())));
}

void ProgressBarDriver::Finish() {
  if (maximumKnown_ || bar_.maximum() != 0) return;
  bar_.setRange(0, 1);
  bar_.setValue(1);
}

void ProgressBarDriver::Paint(int step) {
  if (painting_ != Painting::AtOnce || step == shownStep_) return;
  shownStep_ = step;
  bar_.repaint();
}
