// SPDX-License-Identifier: MIT
// The SOCKS handshakes and the WHOIS read after them, with the input as everything the proxy
// sends. The first byte picks the handshake (SOCKS 4, 4A or 5) and whether a user is set; the
// rest waits on the proxy's end of a socketpair, which is then closed for writing, so every read
// ends at once. Only WhoisError may come out, and never for running out of time.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FileDescriptor.h"
#include "SocksHandshake.h"
#include "TcpConnection.h"
#include "WhoisError.h"

namespace {

void Handshake(velmoro::TcpConnection& client, std::uint8_t choice, velmoro::Deadline deadline) {
  velmoro::SocksInfo socks;
  if ((choice & 4) != 0) {
    socks.UserID = "user";
    socks.Password = "secret";
  }
  switch (choice % 3) {
    case 0: {
      in_addr address{};
      ::inet_pton(AF_INET, "192.0.2.1", &address);
      velmoro::Socks4Handshake(client, socks, address, 43, deadline);
      break;
    }
    case 1:
      velmoro::Socks4AHandshake(client, socks, "whois.test", 43, deadline);
      break;
    default:
      velmoro::Socks5Handshake(client, socks, "whois.test", 43, deadline);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  const velmoro::FileDescriptor proxy(ends[1]);
  velmoro::TcpConnection client = velmoro::TcpConnection::Adopt(velmoro::FileDescriptor(ends[0]));

  // What does not fit the socket's buffer is left out: the proxy simply sent less.
  for (std::size_t sent = 1; sent < size;) {
    const ssize_t n = ::send(proxy.Get(), data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(proxy.Get(), SHUT_WR);

  const velmoro::Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  try {
    Handshake(client, data[0], deadline);
    client.SendAll("a.com\r\n", deadline);
    client.ReadUntilClosed(1 << 16, deadline);
  } catch (const velmoro::TimeoutError&) {
    std::abort();  // everything the proxy will send is already there: no read may wait
  } catch (const velmoro::WhoisError&) {
  }
  return 0;
}
