// SPDX-License-Identifier: MIT
#include "SocksHandshake.h"

#include <arpa/inet.h>

#include <algorithm>

namespace velmoro {
namespace {

// SOCKS length fields are one byte, so a user ID, password or name sent with a length may be at
// most 255 bytes.
constexpr std::size_t kLongestField = 255;

// Big-endian, as SOCKS sends ports: 43 gives bytes 0 and 43, and 1080 gives 4 and 56.
std::string PortBytes(std::uint16_t port) {
  return {static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)};
}

std::string Cut(const std::string& text) { return text.substr(0, kLongestField); }

std::string Socks4ReplyText(unsigned char code) {
  switch (code) {
    case 91:
      return "Request rejected or failed.";
    case 92:
      return "Request rejected because SOCKS server cannot connect.";
    case 93:
      return "Request rejected because the client program and identd report different user-ids.";
    default:
      return "Unknown socks error.";
  }
}

std::string Socks5ReplyText(unsigned char code) {
  static const char* const kTexts[] = {
      "General SOCKS server failure.", "Connection not allowed by ruleset.",
      "Network unreachable.",          "Host unreachable.",
      "Connection refused.",           "TTL expired.",
      "Command not supported.",        "Address type not supported."};
  // Code 0 means success and is handled by the caller; 1 to 8 index the table from 0, so 5 gives
  // "Connection refused."; higher codes are unknown.
  return code >= 1 && code <= 8 ? kTexts[code - 1] : "Unknown socks error.";
}

// Any part of a SOCKS 5 answer that cannot be read means the proxy did not respond; only the
// query's own time limit keeps its text.
std::string ReadSocks5(TcpConnection& connection, std::size_t count, Deadline deadline) {
  // ReadExactly gives count bytes or nothing. Nothing, like any WhoisError but TimeoutError,
  // becomes the proxy failure, so callers can index the result up to count.
  try {
    if (auto bytes = connection.ReadExactly(count, deadline)) return *bytes;
  } catch (const TimeoutError&) {
    // TimeoutError is caught before WhoisError, so the query's time-limit failure passes on
    // unchanged.
    throw;
  } catch (const WhoisError&) {
  }
  throw WhoisError(FailureKind::Proxy, "Socks server did not respond.");
}

void AuthenticateWithPassword(TcpConnection& connection, const SocksInfo& socks,
                              Deadline deadline) {
  const std::string user = Cut(socks.UserID);
  const std::string password = Cut(socks.Password);
  std::string request{1, static_cast<char>(user.size())};
  request += user;
  request += static_cast<char>(password.size());
  request += password;
  connection.SendAll(request, deadline);
  const std::string status = ReadSocks5(connection, 2, deadline);
  // The reply is a version byte and a status byte; any status but 0 rejects the credentials.
  if (status[1] != 0) throw WhoisError(FailureKind::Proxy, "Socks server authentication failed.");
}

// Version 4, CONNECT, port, address, user ID; SOCKS 4A adds the name after the user ID.
void Socks4Exchange(TcpConnection& connection, const SocksInfo& socks, const in_addr& address,
                    const std::string* name, std::uint16_t port, Deadline deadline) {
  std::string request{4, 1};
  request += PortBytes(port);
  // s_addr is already in network order, so its four bytes are copied as they lie.
  request.append(reinterpret_cast<const char*>(&address.s_addr), 4);
  request += Cut(socks.UserID);
  request += '\0';
  if (name != nullptr) {
    request += *name;
    request += '\0';
  }
  connection.SendAll(request, deadline);

  // Exactly 8 bytes are read; only the second, the code, is used, and 90 means granted. Nothing
  // read means the proxy closed first.
  const auto reply = connection.ReadExactly(8, deadline);
  if (!reply) throw ClosedGracefullyError();
  const auto code = static_cast<unsigned char>((*reply)[1]);
  if (code != 90) throw WhoisError(FailureKind::Proxy, Socks4ReplyText(code));
}

}  // namespace

void Socks4Handshake(TcpConnection& connection, const SocksInfo& socks, const in_addr& address,
                     std::uint16_t port, Deadline deadline) {
  Socks4Exchange(connection, socks, address, nullptr, port, deadline);
}

void Socks4AHandshake(TcpConnection& connection, const SocksInfo& socks, const std::string& host,
                      std::uint16_t port, Deadline deadline) {
  // SOCKS 4A's marker address 0.0.0.1 tells the proxy that a name follows.
  in_addr marker{};
  marker.s_addr = htonl(1);
  Socks4Exchange(connection, socks, marker, &host, port, deadline);
}

void Socks5Handshake(TcpConnection& connection, const SocksInfo& socks, const std::string& host,
                     std::uint16_t port, Deadline deadline) {
  constexpr char kNoAuthentication = 0;
  constexpr char kUsernamePassword = 2;
  // Username and password are offered only when a user ID is set; a password alone is never sent.
  const bool offerPassword = !socks.UserID.empty();
  connection.SendAll(offerPassword ? std::string{5, 2, kNoAuthentication, kUsernamePassword}
                                   : std::string{5, 1, kNoAuthentication},
                     deadline);
  const std::string selection = ReadSocks5(connection, 2, deadline);
  // The proxy picks one offered method; choosing password when it was not offered, or any other
  // value, fails.
  if (offerPassword && selection[1] == kUsernamePassword) {
    AuthenticateWithPassword(connection, socks, deadline);
  } else if (selection[1] != kNoAuthentication) {
    throw WhoisError(FailureKind::Proxy, "Invalid socks authentication method.");
  }

  const std::string name = Cut(host);
  // Version 5, CONNECT, a reserved 0, address type 3 (a name) and the name's length, so the proxy,
  // not this side, resolves host.
  std::string request{5, 1, 0, 3, static_cast<char>(name.size())};
  request += name;
  request += PortBytes(port);
  connection.SendAll(request, deadline);

  // Five bytes cover the version, code, reserved byte, address type and the first address byte,
  // which for a name is its length.
  const std::string reply = ReadSocks5(connection, 5, deadline);
  const auto code = static_cast<unsigned char>(reply[1]);
  if (code != 0) throw WhoisError(FailureKind::Proxy, Socks5ReplyText(code));
  // The bound address is not used, but the reply is consumed whole before the WHOIS exchange.
  std::size_t length = 0;
  // Totals count the 4 header bytes and the 2 port bytes: IPv4 4+4+2 = 10, a name of n bytes
  // 4+1+n+2 = 7+n, IPv6 4+16+2 = 22.
  switch (reply[3]) {
    case 1:
      length = 10;
      break;
    case 3:
      length = 7 + static_cast<unsigned char>(reply[4]);
      break;
    case 4:
      length = 22;
      break;
    default:
      throw WhoisError(FailureKind::Proxy, "Address type not supported.");
  }
  // The 5 bytes already read are subtracted: IPv4 reads 10-5 = 5 more, and IPv6 reads 22-5 = 17
  // more.
  ReadSocks5(connection, length - reply.size(), deadline);
}

}  // namespace velmoro
