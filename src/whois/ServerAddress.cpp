// SPDX-License-Identifier: MIT
#include "ServerAddress.h"

#include <utility>

namespace velmoro {
namespace {

// At most five digits keeps stoi within int range and from throwing; the range test then rejects
// "0" and "70000".
std::optional<std::int32_t> ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int port = std::stoi(text);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<HostAndPort> SplitHostAndPort(const std::string& text, std::int32_t defaultPort) {
  std::string host;
  std::string rest;
  // Bracketed: "[::1]:43" gives host "::1" and rest ":43"; inside the brackets only hex digits,
  // colons and dots are allowed.
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) {
      return std::nullopt;
    }
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
  } else {
    // Without brackets the last colon splits off the port, and a colon left in the host rejects
    // it, so a bare "::1" is refused; with no colon, npos keeps the whole text.
    const auto colon = text.rfind(':');
    host = text.substr(0, colon);
    if (host.empty() || host.find_first_of(":/[]") != std::string::npos) return std::nullopt;
    if (colon != std::string::npos) rest = text.substr(colon);
  }
  if (rest.empty()) return HostAndPort{host, defaultPort};
  const auto port = ParsePort(rest.substr(1));
  if (!port) return std::nullopt;
  return HostAndPort{host, *port};
}

std::optional<SocksInfo> ParseProxy(const std::string& url) {
  static const std::pair<const char*, TSocksVersion> kSchemes[] = {
      {"socks4://", TSocksVersion::svSocks4},
      {"socks4a://", TSocksVersion::svSocks4A},
      {"socks5://", TSocksVersion::svSocks5}};
  for (const auto& [scheme, version] : kSchemes) {
    const std::string prefix(scheme);
    if (url.compare(0, prefix.size(), prefix) != 0) continue;
    const auto address = SplitHostAndPort(url.substr(prefix.size()), 0);
    // Port 0 marks a port that was left out, since ParsePort never yields 0.
    if (!address || address->Port == 0) return std::nullopt;  // the port is required
    SocksInfo socks;
    socks.Version = version;
    socks.Host = address->Host;
    socks.Port = address->Port;
    return socks;
  }
  return std::nullopt;
}

}  // namespace velmoro
