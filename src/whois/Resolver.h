// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <stop_token>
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
// at the deadline. A name without addresses, or whose lookup runs out of time, throws WhoisError
// with LookupFailure(host, ...); a stop request throws StoppedError within moments.
std::vector<SocketAddress> ResolveHost(const std::string& host, std::uint16_t port,
                                       AddressFamilies families, const ResolverSettings& settings,
                                       Deadline deadline, const std::stop_token& stop = {});

// The first IPv4 address of host, for a SOCKS 4 request.
in_addr ResolveIPv4(const std::string& host, const ResolverSettings& settings, Deadline deadline,
                    const std::stop_token& stop = {});

// Whether host is a numeric address (which ResolveHost takes without any query).
bool IsNumericHost(const std::string& host);

// The address without its port as URLs write it: "127.0.0.1", "[::1]".
std::string AddressText(const SocketAddress& address);

// The DNS servers of VELMORO_DNS_SERVERS ("127.0.0.1:5353,[::1]:53"), asked instead of the
// system's when it is set: for a resolver of one's own, and for tests and benchmarks.
ResolverSettings ResolverSettingsFromEnvironment();

}  // namespace velmoro
