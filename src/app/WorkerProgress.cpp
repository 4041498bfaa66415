// SPDX-License-Identifier: MIT
#include "WorkerProgress.h"

namespace {

// Often enough to look smooth, seldom enough to cost nothing.
constexpr int kShowIntervalMs = 40;

}  // namespace

WorkerProgress::WorkerProgress(QProgressBar& bar)
    : driver_(bar, ProgressBarDriver::Painting::ByEventLoop) {
  // The timer's timeout runs ShowLatest on the window's thread every 40 ms, so the bar is only
  // touched there.
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { ShowLatest(); });
  timer_.start(kShowIntervalMs);
}

void WorkerProgress::SetMaximum(std::int64_t maximum) {
  const std::lock_guard<std::mutex> guard(lock_);
  maximum_ = maximum;
  // A new maximum drops any position not yet shown, because that position was reported against the
  // old maximum.
  position_.reset();
}

void WorkerProgress::SetPosition(std::int64_t position) {
  const std::lock_guard<std::mutex> guard(lock_);
  position_ = position;
}

void WorkerProgress::Finish() {
  // The timer is stopped before the last flush, so no later tick runs ShowLatest after Finish.
  timer_.stop();
  ShowLatest();
  driver_.Finish();
}

void WorkerProgress::ShowLatest() {
  std::optional<std::int64_t> maximum;
  std::optional<std::int64_t> position;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // Swapping takes each pending value and leaves the member empty, so each number reaches the
    // driver once. The driver is called after the lock is released, so a worker never waits on
    // painting.
    maximum.swap(maximum_);
    position.swap(position_);
  }
  if (maximum) driver_.SetMaximum(*maximum);
  if (position) driver_.SetPosition(*position);
}
