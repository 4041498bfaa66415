// SPDX-License-Identifier: MIT
#include "ServerPace.h"

#include <algorithm>

namespace velmoro {

ServerPace::ServerPace(double perSecond) {
  if (perSecond > 0) {
    // One query every 1/perSecond seconds: 4 per second gives 250 ms. The cap means 0.1 per
    // second, which would be 10 s, becomes 4 s.
    spacing_ =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) / perSecond);
    spacing_ = std::min<Clock::duration>(spacing_, kSlowest);
  }
}

ServerPace::Clock::time_point ServerPace::ReadyAt() const {
  return std::max(nextTurn_, pausedUntil_);
}

void ServerPace::Book(Clock::time_point now) {
  // A query that starts later than its ready time is booked at its real start, so the next turn
  // counts from when it actually began.
  const auto turn = std::max(now, ReadyAt());
  nextTurn_ = turn + spacing_;
  recent_.push_back(turn);
  // Only starts within the last second are kept, which is what SlowDown counts for a server
  // without a limit.
  while (!recent_.empty() && recent_.front() <= turn - std::chrono::seconds(1)) {
    recent_.pop_front();
  }
}

void ServerPace::SlowDown(Clock::time_point now, Clock::time_point asked,
                          std::chrono::milliseconds pause) {
  // Only answers to queries sent at or after the last slowdown halve the rate again. Earlier
  // answers only lengthen the pause.
  if (!slowedAt_ || asked >= *slowedAt_) {
    slowedAt_ = now;
    if (spacing_ == Clock::duration::zero()) {
      // With 10 starts in the last second, the spacing becomes 2 s / 10 = 200 ms, which is 5 per
      // second.
      const auto since = now - std::chrono::seconds(1);
      const auto got = std::count_if(recent_.begin(), recent_.end(),
                                     [since](Clock::time_point start) { return start > since; });
      // Half of got queries a second: one every 2/got seconds.
      spacing_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(2)) /
                 std::max<std::ptrdiff_t>(got, 1);
    } else {
      spacing_ *= 2;
    }
    spacing_ = std::min<Clock::duration>(spacing_, kSlowest);
    // The new spacing counts from the last booked start.
    if (!recent_.empty()) nextTurn_ = std::max(nextTurn_, recent_.back() + spacing_);
  }
  pausedUntil_ = std::max(pausedUntil_, now + pause);
}

}  // namespace velmoro
