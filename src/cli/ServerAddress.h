// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SocksInfo.h"

namespace velmoro::cli {

struct HostAndPort {
  std::string Host;
  std::int32_t Port;
};

// HOST[:PORT] with defaultPort when the port is left out; an IPv6 address goes in brackets
// ("[::1]:43"). Nothing when text is not of that form.
std::optional<HostAndPort> SplitHostAndPort(const std::string& text, std::int32_t defaultPort);

// socks4://HOST:PORT, socks4a://HOST:PORT or socks5://HOST:PORT; the port is required.
std::optional<SocksInfo> ParseProxy(const std::string& url);

// proxy with the user of --proxy-user and the password of VELMORO_PROXY_PASSWORD, which is never
// taken from the command line, where other users could read it.
SocksInfo WithLogin(SocksInfo proxy, const std::string& user);

}  // namespace velmoro::cli
