// SPDX-License-Identifier: MIT
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "FileDescriptor.h"

namespace velmoro::testing {

enum class Loopback { IPv4, IPv6 };

// A socket of type bound to 127.0.0.1 or ::1 on port (0: a free one); not open when that fails.
inline FileDescriptor BindLoopback(Loopback loopback, int type, std::uint16_t port = 0) {
  const int family = loopback == Loopback::IPv4 ? AF_INET : AF_INET6;
  FileDescriptor socket(::socket(family, type | SOCK_CLOEXEC, 0));
  if (!socket.IsOpen()) return socket;
  sockaddr_storage address{};
  socklen_t length = 0;
  if (loopback == Loopback::IPv4) {
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof v4;
  } else {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    v6.sin6_addr = in6addr_loopback;
    length = sizeof v6;
  }
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    return FileDescriptor();
  }
  return socket;
}

// The port a bound socket got; 0 when it cannot be told.
inline std::uint16_t BoundPort(const FileDescriptor& socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return address.ss_family == AF_INET
             ? ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port)
             : ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
}

// Whether this machine has an IPv6 loopback; the IPv6 cases skip without one.
inline bool IPv6LoopbackWorks() { return BindLoopback(Loopback::IPv6, SOCK_STREAM).IsOpen(); }

}  // namespace velmoro::testing
