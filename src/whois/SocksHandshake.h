// SPDX-License-Identifier: MIT
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "SocksInfo.h"
#include "TcpConnection.h"

namespace velmoro {

// Asks the proxy at the other end of connection to connect onward to host:port. Refusals throw
// WhoisError with the proxy's reason in the person's words.

// SOCKS 4 sends the IPv4 address that the client looked up itself.
void Socks4Handshake(TcpConnection& connection, const SocksInfo& socks, const in_addr& address,
                     std::uint16_t port, Deadline deadline);

// SOCKS 4A sends the name for the proxy to look up.
void Socks4AHandshake(TcpConnection& connection, const SocksInfo& socks, const std::string& host,
                      std::uint16_t port, Deadline deadline);

// RFC 1928 with a domain-name address. With a user ID the greeting also offers the
// username/password method of RFC 1929.
void Socks5Handshake(TcpConnection& connection, const SocksInfo& socks, const std::string& host,
                     std::uint16_t port, Deadline deadline);

}  // namespace velmoro
