// SPDX-License-Identifier: MIT
#include "NetworkFailure.h"

#include <cerrno>

#include "SocketError.h"

namespace velmoro {

// LookedUp stays empty, so FailureDetail shows this failure's own text rather than the lookup
// message.
NetworkFailure SocketFailure(FailureKind kind, int systemError) {
  return {kind, systemError, SocketErrorText(systemError), {}};
}

NetworkFailure ResolveFailure() { return {FailureKind::Resolve, 0, ResolveErrorText(), {}}; }

NetworkFailure LookupFailure(const std::string& host, bool timedOut) {
  // A timeout takes ETIMEDOUT's text ("Socket Error # 10060" in SocketErrorText's table); any
  // other failed lookup takes the host-not-found text.
  NetworkFailure failure =
      timedOut ? SocketFailure(FailureKind::Timeout, ETIMEDOUT) : ResolveFailure();
  failure.LookedUp = host;
  return failure;
}

std::string OneLineText(const NetworkFailure& failure) {
  std::string text;
  for (std::size_t at = 0; at < failure.Text.size(); ++at) {
    const char c = failure.Text[at];
    // A CR LF pair becomes one space, not two: "Socket Error # 10061\r\nConnection refused." gives
    // "Socket Error # 10061 Connection refused.".
    if (c == '\r' && at + 1 < failure.Text.size() && failure.Text[at + 1] == '\n') {
      text += ' ';
      ++at;
    } else if (c == '\r' || c == '\n') {
      text += ' ';
    } else {
      text += c;
    }
  }
  return text;
}

std::string FailureDetail(const NetworkFailure& failure) {
  return failure.LookedUp.empty() ? OneLineText(failure) : "could not look up " + failure.LookedUp;
}

}  // namespace velmoro
