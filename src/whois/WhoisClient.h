// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>

#include "NetworkLimits.h"
#include "Resolver.h"
#include "SocksInfo.h"
#include "WhoisServer.h"

namespace velmoro {

// The window's WHOIS client: asks the WHOIS server for .com names, directly or through the proxy
// that SocksInfo describes.
class WhoisClient {
 public:
  // Tests name a server and a DNS server of their own; the program always uses the defaults.
  explicit WhoisClient(std::string server = std::string(kDefaultWhoisServer),
                       std::uint16_t port = kDefaultWhoisPort, NetworkLimits limits = {},
                       ResolverSettings resolver = {});

  // Sends domain and CR LF exactly and returns every byte of the answer until the server closes.
  // Failures throw WhoisError with the person's text; the connection is closed on every path.
  // A stop request ends the query within moments with StoppedError.
  std::string WhoIsQuery(const std::string& domain, std::stop_token stop = {}) const;

  velmoro::SocksInfo SocksInfo;

 private:
  std::string server_;
  std::uint16_t port_;
  NetworkLimits limits_;
  ResolverSettings resolver_;
};

}  // namespace velmoro
