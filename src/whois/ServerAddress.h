// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SocksInfo.h"

namespace velmoro {

struct HostAndPort {
  std::string Host;
  std::int32_t Port;
};

// HOST[:PORT] with defaultPort when the port is left out; an IPv6 address goes in brackets
// ("[::1]:43"). Nothing when text is not of that form.
std::optional<HostAndPort> SplitHostAndPort(const std::string& text, std::int32_t defaultPort);

// socks4://HOST:PORT, socks4a://HOST:PORT or socks5://HOST:PORT; the port is required.
std::optional<SocksInfo> ParseProxy(const std::string& url);

}  // namespace velmoro
