#include "ProgressBarDriver.h"

#include <QProgressBar>
#include <algorithm>
#include <limits>

void ProgressBarDriver::SetMaximum(std::int64_t maximum) {
  constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
  divisor_ = maximum > kLargest ? maximum / kLargest + 1 : 1;
  // A range of 0 to 0 would turn the bar into a busy indicator; an empty bar is what is meant.
  bar_.setRange(0, std::max(1, static_cast<int>(maximum / divisor_)));
  bar_.setValue(0);
  shownStep_ = -1;
  bar_.repaint();
}

void ProgressBarDriver::SetPosition(std::int64_t position) {
  const int value = static_cast<int>(position / divisor_);
  bar_.setValue(value);
  const int width = std::max(1, bar_.width());
  const int step = static_cast<int>(std::int64_t{value} * width / std::max(1, bar_.maximum()));
  if (step != shownStep_) {
    shownStep_ = step;
    bar_.repaint();
  }
}
