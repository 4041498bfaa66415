// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Deadline.h"

namespace velmoro {

// Where name lookups go.
struct ResolverSettings {
  // DNS servers as "host:port" ("127.0.0.1:5353", "[::1]:53"), asked instead of those of
  // /etc/resolv.conf. Empty: the system's configuration, /etc/hosts included.
  std::vector<std::string> DnsServers;
};

enum class AddressFamilies { IPv4AndIPv6, IPv4Only };

// One address to connect to, port included.
struct SocketAddress {
  sockaddr_storage Storage{};
  socklen_t Length = 0;

  int Family() const { return Storage.ss_family; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&Storage); }
};

// The addresses of host in the order to try them. A numeric address (dotted IPv4, IPv6, or IPv6
// in brackets) is used as it is, without any query; a name is looked up through c-ares, giving up
// at the deadline. A name without addresses throws WhoisError with ResolveFailure(); a lookup
// that runs out of time throws TimeoutError.
std::vector<SocketAddress> ResolveHost(const std::string& host, std::uint16_t port,
                                       AddressFamilies families, const ResolverSettings& settings,
                                       Deadline deadline);

// The first IPv4 address of host, for a SOCKS 4 request.
in_addr ResolveIPv4(const std::string& host, const ResolverSettings& settings, Deadline deadline);

}  // namespace velmoro
