// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace velmoro {

// The scheduler's time: now, and waiting for the next step. Tests give a clock of their own, so
// that pacing and pauses need no real waiting.
class CheckClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~CheckClock() = default;
  virtual TimePoint Now() = 0;
  // Waits on wake, whose lock is held, until woken() or, when set, until. idle: no query is in
  // flight, so only time (or a stop, which makes woken() true) can bring the next step.
  virtual void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                    std::optional<TimePoint> until, bool idle,
                    const std::function<bool()>& woken) = 0;
};

// std::chrono::steady_clock, waiting for real.
CheckClock& SteadyCheckClock();

}  // namespace velmoro
