// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace velmoro {

// Spaces the queries to each server evenly: at most perSecond of them in any one second, one every
// 1/perSecond seconds rather than in bursts. Shared by every worker; 0 means no limit.
class QueryPacer {
 public:
  explicit QueryPacer(double perSecond);

  // Blocks until the next query to server may start and books that moment for the caller.
  void WaitForTurn(const std::string& server);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration spacing_{};
  std::mutex lock_;
  std::map<std::string, Clock::time_point> nextTurn_;
};

}  // namespace velmoro
