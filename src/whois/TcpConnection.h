// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "Deadline.h"
#include "FileDescriptor.h"
#include "Resolver.h"
#include "WhoisError.h"

namespace velmoro {

// One blocking TCP connection, closed when it goes out of scope. Every wait is bounded by a
// deadline; failures throw WhoisError with the text the person reads.
class TcpConnection {
 public:
  // Looks host up (a numeric address is used as it is) and connects to its addresses, IPv4 and
  // IPv6, one after another until one answers. Looking up and connecting give up together at
  // the deadline; when every address fails, the last failure is the one reported.
  // A stop request makes every wait of the connection, this one included, throw StoppedError
  // within moments.
  static TcpConnection Open(const std::string& host, std::int32_t port,
                            const ResolverSettings& resolver, Deadline deadline,
                            std::stop_token stop = {});
  // Takes over a stream socket that is already connected, such as one end of a socketpair.
  static TcpConnection Adopt(FileDescriptor socket);

  void SendAll(std::string_view bytes, Deadline deadline);
  // Exactly count bytes, or nothing when the peer closes first.
  std::optional<std::string> ReadExactly(std::size_t count, Deadline deadline);
  // Every byte until the peer closes; more than limit bytes fail with "Answer too long.".
  std::string ReadUntilClosed(std::size_t limit, Deadline deadline);

 private:
  TcpConnection(FileDescriptor socket, std::stop_token stop)
      : socket_(std::move(socket)), stop_(std::move(stop)) {}
  // One connection attempt to one address.
  static TcpConnection Connect(const SocketAddress& address, Deadline deadline,
                               const std::stop_token& stop);
  // Waits until the socket is ready for events; throws TimeoutError at the deadline.
  void WaitFor(short events, Deadline deadline) const;
  // One receive into buffer: the count, 0 at the peer's close.
  std::size_t ReceiveSome(char* buffer, std::size_t size, Deadline deadline);

  FileDescriptor socket_;
  std::stop_token stop_;
};

}  // namespace velmoro
