// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <cstdint>
#include <mutex>
#include <optional>

#include "ProgressBarDriver.h"

// Progress that work on another thread reports for a bar of the window. The worker only records
// the latest numbers; a timer on the window's thread hands them to the bar, which then paints
// like any widget does.
class WorkerProgress {
 public:
  explicit WorkerProgress(QProgressBar& bar);

  // For the worker; safe on any thread.
  void SetMaximum(std::int64_t maximum);
  void SetPosition(std::int64_t position);

  // On the window's thread once the work is done: the bar shows the last numbers reported.
  void Finish();

 private:
  void ShowLatest();

  std::mutex lock_;
  std::optional<std::int64_t> maximum_;  // reported and not shown yet
  std::optional<std::int64_t> position_;
  ProgressBarDriver driver_;
  QTimer timer_;
};
