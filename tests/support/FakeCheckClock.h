// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <mutex>

#include "CheckClock.h"

namespace velmoro::testing {

// A scheduler's clock that never waits for time: when nothing is in flight, a wait jumps straight
// to the moment asked for. Queries in flight are awaited for real and take no time on this clock.
class FakeCheckClock : public CheckClock {
 public:
  TimePoint Now() override {
    const std::lock_guard<std::mutex> guard(lock_);
    return now_;
  }
  void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
            std::optional<TimePoint> until, bool idle,
            const std::function<bool()>& woken) override {
    if (idle && until) {
      const std::lock_guard<std::mutex> guard(lock_);
      now_ = std::max(now_, *until);
      return;
    }
    wake.wait(lock, woken);
  }
  // Seconds since the clock started.
  double Seconds(TimePoint when) const {
    return std::chrono::duration<double>(when - kStart).count();
  }
  static constexpr TimePoint kStart = TimePoint(std::chrono::hours(1));

 private:
  std::mutex lock_;
  TimePoint now_ = kStart;
};

}  // namespace velmoro::testing
