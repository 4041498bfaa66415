// SPDX-License-Identifier: MIT
#include "WhoisClient.h"

#include <algorithm>

#include "SocksHandshake.h"
#include "TcpConnection.h"

namespace velmoro {

WhoisClient::WhoisClient(std::string server, std::uint16_t port, NetworkLimits limits,
                         ResolverSettings resolver)
    : server_(std::move(server)), port_(port), limits_(limits), resolver_(std::move(resolver)) {}

std::string WhoisClient::WhoIsQuery(const std::string& domain, std::stop_token stop) const {
  const auto start = std::chrono::steady_clock::now();
  // The whole-query deadline bounds each handshake, the send and the read; connected bounds only
  // the opening and the SOCKS 4 lookup.
  const Deadline deadline = start + limits_.Query;
  // Name lookups count within the connect limit, so a slow resolver cannot stretch a query.
  const Deadline connected = std::min(deadline, start + limits_.Connect);
  // Without a proxy the connection goes straight to the WHOIS server. Otherwise it goes to the
  // proxy, and the server's name and port travel in the handshake.
  const bool direct = SocksInfo.Version == TSocksVersion::svNoSocks;
  TcpConnection connection =
      TcpConnection::Open(direct ? server_ : SocksInfo.Host, direct ? port_ : SocksInfo.Port,
                          resolver_, connected, stop);
  // SOCKS 4 needs an IPv4 address resolved here, while 4A and 5 pass the name for the proxy to
  // resolve.
  switch (SocksInfo.Version) {
    case TSocksVersion::svNoSocks:
      break;
    case TSocksVersion::svSocks4:
      // Looked up only now, with the proxy connection already open.
      Socks4Handshake(connection, SocksInfo, ResolveIPv4(server_, resolver_, connected, stop),
                      port_, deadline);
      break;
    case TSocksVersion::svSocks4A:
      Socks4AHandshake(connection, SocksInfo, server_, port_, deadline);
      break;
    case TSocksVersion::svSocks5:
      Socks5Handshake(connection, SocksInfo, server_, port_, deadline);
      break;
  }
  // The CR LF terminator is added here, so callers pass the bare domain.
  connection.SendAll(domain + "\r\n", deadline);
  return connection.ReadUntilClosed(limits_.AnswerBytes, deadline);
}

}  // namespace velmoro
