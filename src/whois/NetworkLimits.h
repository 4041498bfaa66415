// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>

namespace velmoro {

// Bounds on one query, WHOIS or RDAP alike, so a silent or hostile peer cannot hold a thread or
// exhaust memory.
struct NetworkLimits {
  // Looking up names (SOCKS 4's lookup of the server included), the proxy handshake and
  // connecting.
  std::chrono::milliseconds Connect{20000};
  std::chrono::milliseconds Query{60000};
  // The longest answer kept; a longer one fails with "Answer too long.".
  std::size_t AnswerBytes = 16 << 20;
};

// A verdict is in an answer's first lines: a check keeps at most this much of one, so that many
// queries at once against endless answers stay small.
inline constexpr std::size_t kCheckAnswerBytes = 1 << 20;

}  // namespace velmoro
