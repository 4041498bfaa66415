#include "WhoisClient.h"

#include "SocksHandshake.h"
#include "TcpConnection.h"

namespace velmoro {

WhoisClient::WhoisClient(std::string server, std::uint16_t port, WhoisLimits limits)
    : server_(std::move(server)), port_(port), limits_(limits) {}

std::string WhoisClient::WhoIsQuery(const std::string& domain) const {
  const Deadline deadline = std::chrono::steady_clock::now() + limits_.Query;
  const bool direct = SocksInfo.Version == TSocksVersion::svNoSocks;
  TcpConnection connection =
      TcpConnection::Open(direct ? server_ : SocksInfo.Host, direct ? port_ : SocksInfo.Port,
                          limits_.Connect, deadline);
  switch (SocksInfo.Version) {
    case TSocksVersion::svNoSocks:
      break;
    case TSocksVersion::svSocks4:
    case TSocksVersion::svSocks4A:
      Socks4Handshake(connection, SocksInfo, server_, port_,
                      SocksInfo.Version == TSocksVersion::svSocks4A, deadline);
      break;
    case TSocksVersion::svSocks5:
      Socks5Handshake(connection, SocksInfo, server_, port_, deadline);
      break;
  }
  connection.SendAll(domain + "\r\n", deadline);
  return connection.ReadUntilClosed(limits_.AnswerBytes, deadline);
}

}  // namespace velmoro
