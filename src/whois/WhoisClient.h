// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stop_token>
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
  // A stop request ends the query within moments with StoppedError.
  std::string WhoIsQuery(const std::string& domain, std::stop_token stop = {}) const;

  velmoro::SocksInfo SocksInfo;

 private:
  std::string server_;
  std::uint16_t port_;
  WhoisLimits limits_;
  ResolverSettings resolver_;
};

}  // namespace velmoro
