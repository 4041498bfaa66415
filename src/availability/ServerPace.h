// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace velmoro {

// The pace of the queries to one server: evenly spaced at most perSecond in any one second, and
// paused for as long as the server asked after it said to slow down. Plain bookkeeping on the
// times it is given, so that tests need no waiting.
class ServerPace {
 public:
  using Clock = std::chrono::steady_clock;

  // Slower than this a server is never made: one query every 4 seconds.
  static constexpr std::chrono::seconds kSlowest{4};

  // 0: no limit until the server asks for one.
  explicit ServerPace(double perSecond);

  // The first moment the next query may start.
  Clock::time_point ReadyAt() const;
  // A query starts at now.
  void Book(Clock::time_point now);
  // The server asked at now, answering a query sent at asked, for a pause: nothing before it has
  // passed, and from then on half the rate it had (without a limit: half the queries it got in the
  // second before). Answers to queries sent before the last slowdown halve nothing again.
  void SlowDown(Clock::time_point now, Clock::time_point asked, std::chrono::milliseconds pause);

  Clock::duration Spacing() const { return spacing_; }

 private:
  Clock::duration spacing_{};
  Clock::time_point nextTurn_{};
  Clock::time_point pausedUntil_{};
  std::optional<Clock::time_point> slowedAt_;
  // When the queries of the last second started, for a server without a limit.
  std::deque<Clock::time_point> recent_;
};

}  // namespace velmoro
