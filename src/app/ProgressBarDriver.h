// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

class QProgressBar;

// Drives a progress bar from 64-bit counts (a learned file may exceed the bar's int range).
// Positions that come without a maximum (a pipe, whose size nobody knows) show a busy indicator.
class ProgressBarDriver {
 public:
  // Work that holds the window's thread keeps the event loop from painting; for such work the
  // driver repaints the bar itself, and only when the bar would visibly move.
  enum class Painting { ByEventLoop, AtOnce };

  ProgressBarDriver(QProgressBar& bar, Painting painting) : bar_(bar), painting_(painting) {}

  void SetMaximum(std::int64_t maximum);
  void SetPosition(std::int64_t position);
  // A bar that showed a busy indicator shows itself full; any other keeps its last position.
  void Finish();

 private:
  void Paint(int step);

  QProgressBar& bar_;
  Painting painting_;
  bool maximumKnown_ = false;
  std::int64_t divisor_ = 1;
  int shownStep_ = -1;
};
