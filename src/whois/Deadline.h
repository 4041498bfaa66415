// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace velmoro {

// The moment by which a network step must be done.
using Deadline = std::chrono::steady_clock::time_point;

// The time left until deadline as a poll() timeout: 0 once it has passed.
inline int MillisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1 << 30));
}

}  // namespace velmoro
