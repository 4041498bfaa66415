// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "NetworkFailure.h"
#include "Verdict.h"

namespace velmoro {

// One HTTP exchange as the checker sees it.
struct HttpReply {
  // Set when no reply came (connection refused, TLS failure, time limit). Status, Body and
  // RetryAfter are then empty.
  std::optional<NetworkFailure> Failure;
  long Status = 0;
  std::string Body;
  // The Retry-After header's value, empty when there was none.
  std::string RetryAfter;
};

struct RdapReading {
  Verdict Result;
  // Set for a 429 answer: ask again after this long.
  std::optional<std::chrono::milliseconds> RetryIn;
};

// The verdict in the reply to `GET BASE domain/DOMAIN` from the registry's own RDAP base (redirects
// are never followed): 404 is free when its body is empty or an RDAP error object with errorCode
// 404, unknown otherwise; 200 with an RDAP domain object (objectClassName "domain", in any case)
// whose ldhName equals domain (case-insensitively) is taken; 429 asks for a retry; anything else
// is unknown with the reason. The source is Rdap.
RdapReading ReadRdapReply(const std::string& domain, const HttpReply& reply);

// The wait a Retry-After value asks for at now: whole seconds, at most 30 s; for an HTTP date the
// time until it, at least 1 s and at most 30 s; 1 s when it is missing or neither.
std::chrono::milliseconds RetryAfterDelay(std::string_view value,
                                          std::chrono::system_clock::time_point now);

}  // namespace velmoro
