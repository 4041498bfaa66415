#pragma once

#include <cstdint>

class QProgressBar;

// Drives a progress bar from 64-bit counts (a learned file may exceed the bar's int range) and
// repaints it at once, since the handlers do not return to the event loop while they work.
// Repaints only when the bar would visibly move.
class ProgressBarDriver {
 public:
  explicit ProgressBarDriver(QProgressBar& bar) : bar_(bar) {}

  void SetMaximum(std::int64_t maximum);
  void SetPosition(std::int64_t position);

 private:
  QProgressBar& bar_;
  std::int64_t divisor_ = 1;
  int shownStep_ = -1;
};
