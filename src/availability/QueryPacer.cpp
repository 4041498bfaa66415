// SPDX-License-Identifier: MIT
#include "QueryPacer.h"

#include <algorithm>
#include <thread>

namespace velmoro {

// Zero or below leaves spacing_ zero, so waits return at once; 4 per second spaces turns 250 ms
// apart.
QueryPacer::QueryPacer(double perSecond) {
  if (perSecond > 0) {
    spacing_ =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) / perSecond);
  }
}

void QueryPacer::WaitForTurn(const std::string& server) {
  if (spacing_ == Clock::duration::zero()) return;
  Clock::time_point turn;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto now = Clock::now();
    auto& next = nextTurn_[server];
    turn = std::max(now, next);
    // Booked under the lock, three simultaneous callers get now, now+250 ms and now+500 ms.
    next = turn + spacing_;
  }
  std::this_thread::sleep_until(turn);
}

}  // namespace velmoro
