// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace velmoro {

// What kind of trouble ended an exchange with a server, for WHOIS and RDAP alike.
enum class FailureKind {
  Resolve,  // the host name gave no address
  Connect,  // no connection: refused, unreachable, no socket to be had
  Timeout,  // a time limit ran out
  Closed,   // the peer closed the connection before the exchange was over
  Proxy,    // the SOCKS proxy refused the request or did not speak SOCKS
  TooLong,  // the answer passed its size limit
  Stopped,  // the run stopped
  Other,    // a broken transfer, TLS, anything else
};

// One failed exchange: what kind, the system's error number behind it (0 when none) and the
// person's text.
struct NetworkFailure {
  FailureKind Kind = FailureKind::Other;
  int SystemError = 0;
  // As a message box shows it, line breaks included ("Socket Error # 10061\r\nConnection
  // refused.").
  std::string Text;
  // The host whose name lookup failed or ran out of time, when that ended the exchange.
  std::string LookedUp;
};

// A failed socket call: its text is the "Socket Error # N" one for the system's error number.
NetworkFailure SocketFailure(FailureKind kind, int systemError);

// A host name that gave no address: the "host not found" socket error.
NetworkFailure ResolveFailure();

// The lookup of host gave no address, or ran out of time: the "host not found" or the timed-out
// socket error, which the window shows.
NetworkFailure LookupFailure(const std::string& host, bool timedOut);

// The text on one line: each line break becomes a space.
std::string OneLineText(const NetworkFailure& failure);

// What a verdict's detail says of the failure: "could not look up HOST" for a failed lookup,
// otherwise its text on one line.
std::string FailureDetail(const NetworkFailure& failure);

}  // namespace velmoro
