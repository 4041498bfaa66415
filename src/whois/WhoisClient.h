// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Resolver.h"
#include "SocksInfo.h"
#include "WhoisServer.h"

namespace velmoro {

// Bounds on one query, so a silent or hostile peer cannot hold the window or exhaust memory.
struct WhoisLimits {
  // Looking up names (SOCKS 4's lookup of the WHOIS server included) and connecting.
  std::chrono::milliseconds Connect{20000};
  std::chrono::milliseconds Query{60000};
  std::size_t AnswerBytes = 16 << 20;
};

// The most of an answer kept when reading it for a verdict only: the verdict is in its first
// lines, and 64 queries at once must not each hold 16 MiB. A longer answer fails like any other
// that is too long, which makes its verdict unknown.
constexpr std::size_t kVerdictAnswerBytes = 1 << 20;

// The window's WHOIS client: asks the WHOIS server for .com names, directly or through the proxy
// that SocksInfo describes.
class WhoisClient {
 public:
  // Tests name a server and a DNS server of their own; the program always uses the defaults.
  explicit WhoisClient(std::string server = std::string(kDefaultWhoisServer),
                       std::uint16_t port = kDefaultWhoisPort, WhoisLimits limits = {},
                       ResolverSettings resolver = {});

  // Sends domain and CR LF exactly and returns every byte of the answer until the server closes.
  // Failures throw WhoisError with the person's text; the connection is closed on every path.
  std::string WhoIsQuery(const std::string& domain) const;

  velmoro::SocksInfo SocksInfo;

 private:
  std::string server_;
  std::uint16_t port_;
  WhoisLimits limits_;
  ResolverSettings resolver_;
};

}  // namespace velmoro
