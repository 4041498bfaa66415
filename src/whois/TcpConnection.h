#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "WhoisError.h"

namespace velmoro {

using Deadline = std::chrono::steady_clock::time_point;

// The whole query ran out of time; its text is the timed-out socket error.
class TimeoutError : public WhoisError {
 public:
  TimeoutError();
};

// A connection the peer closed where the client still had to send or to read a fixed reply.
class ClosedGracefullyError : public WhoisError {
 public:
  ClosedGracefullyError();
};

// One blocking TCP connection over IPv4, closed when it goes out of scope. Every wait is bounded
// by a deadline; failures throw WhoisError with the text the person reads.
class TcpConnection {
 public:
  // Resolves host through the system resolver (a dotted address is used as it is) and connects,
  // giving up after connectLimit or at the deadline, whichever comes first.
  static TcpConnection Open(const std::string& host, std::int32_t port,
                            std::chrono::milliseconds connectLimit, Deadline deadline);

  void SendAll(std::string_view bytes, Deadline deadline);
  // Exactly count bytes, or nothing when the peer closes first.
  std::optional<std::string> ReadExactly(std::size_t count, Deadline deadline);
  // Every byte until the peer closes; more than limit bytes fail with "Answer too long.".
  std::string ReadUntilClosed(std::size_t limit, Deadline deadline);

 private:
  explicit TcpConnection(FileDescriptor socket) : socket_(std::move(socket)) {}
  // Waits until the socket is ready for events; throws TimeoutError at the deadline.
  void WaitFor(short events, Deadline deadline) const;
  // One receive into buffer: the count, 0 at the peer's close.
  std::size_t ReceiveSome(char* buffer, std::size_t size, Deadline deadline);

  FileDescriptor socket_;
};

// The IPv4 address of host in dotted form, resolved by the system resolver.
std::string ResolveIPv4(const std::string& host);

}  // namespace velmoro
