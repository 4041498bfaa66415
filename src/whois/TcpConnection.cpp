// SPDX-License-Identifier: MIT
#include "TcpConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "SocketError.h"

namespace velmoro {

TcpConnection TcpConnection::Open(const std::string& host, std::int32_t port,
                                  const ResolverSettings& resolver, Deadline deadline,
                                  std::stop_token stop) {
  // The port is narrowed to 16 bits only for the lookup. Values such as 0 or 70000 are rejected
  // just below, before any connect.
  const std::vector<SocketAddress> addresses =
      ResolveHost(host, static_cast<std::uint16_t>(port), AddressFamilies::IPv4AndIPv6, resolver,
                  deadline, stop);
  // Port 0 and numbers outside the port range name no peer.
  if (port <= 0 || port > 65535)
    throw WhoisError(SocketFailure(FailureKind::Connect, EADDRNOTAVAIL));

  for (std::size_t i = 0;; ++i) {
    // TimeoutError and StoppedError derive from WhoisError, so their catch clauses must stay ahead
    // of the WhoisError one. Otherwise a timeout or a stop would be swallowed and the next address
    // tried.
    try {
      return Connect(addresses[i], deadline, stop);
    } catch (const TimeoutError&) {
      throw;  // the deadline is shared: nothing is left for the next address
    } catch (const StoppedError&) {
      throw;
    } catch (const WhoisError&) {
      // With two addresses, a refusal from the first moves on to the second, and a refusal there
      // is rethrown as the reported failure.
      if (i + 1 == addresses.size()) throw;
    }
  }
}

// Every read and write relies on send and recv failing with EAGAIN and then waiting in WaitFor, so
// the adopted socket is switched to non-blocking. The empty stop token leaves only the deadline to
// end its waits.
TcpConnection TcpConnection::Adopt(FileDescriptor socket) {
  const int flags = ::fcntl(socket.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(socket.Get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    throw WhoisError(SocketFailure(FailureKind::Other, errno));
  }
  return TcpConnection(std::move(socket), {});
}

TcpConnection TcpConnection::Connect(const SocketAddress& address, Deadline deadline,
                                     const std::stop_token& stop) {
  // SOCK_NONBLOCK makes connect return at once with EINPROGRESS, so the wait below bounds the
  // attempt by the deadline.
  FileDescriptor socket(::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.IsOpen())
    throw WhoisError(NetworkFailure{FailureKind::Connect, errno, "Cannot allocate socket.", {}});
  TcpConnection connection(std::move(socket), stop);
  if (::connect(connection.socket_.Get(), address.Get(), address.Length) != 0) {
    if (errno != EINPROGRESS) throw WhoisError(SocketFailure(FailureKind::Connect, errno));
    // Writability only says the attempt finished; SO_ERROR tells success from a failure such as a
    // refused connection.
    connection.WaitFor(POLLOUT, deadline);
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(connection.socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) throw WhoisError(SocketFailure(FailureKind::Connect, error));
  }
  return connection;
}

// When stoppable, poll runs in slices of at most 50 ms, checking the stop request between them and
// recomputing the time left each round. With 120 ms left it polls 50, then 50 with 70 left, then
// 20; that last empty poll, with no more than 50 left, throws TimeoutError.
void TcpConnection::WaitFor(short events, Deadline deadline) const {
  // A connection that can be stopped looks at its stop request this often while it waits.
  constexpr int kStopCheckMs = 50;
  const bool stoppable = stop_.stop_possible();
  pollfd watched{socket_.Get(), events, 0};
  for (;;) {
    if (stoppable && stop_.stop_requested()) throw StoppedError();
    const int left = MillisecondsUntil(deadline);
    const int ready = ::poll(&watched, 1, stoppable ? std::min(left, kStopCheckMs) : left);
    if (ready > 0) return;
    if (ready == 0 && (!stoppable || left <= kStopCheckMs)) throw TimeoutError();
    if (ready < 0 && errno != EINTR) throw WhoisError(SocketFailure(FailureKind::Other, errno));
  }
}

void TcpConnection::SendAll(std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns writing to a closed peer into EPIPE instead of a SIGPIPE that would end
    // the process.
    const ssize_t sent = ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitFor(POLLOUT, deadline);
    } else if (errno == EPIPE) {
      throw ClosedGracefullyError();
    } else if (errno != EINTR) {
      throw WhoisError(SocketFailure(FailureKind::Other, errno));
    }
  }
}

std::size_t TcpConnection::ReceiveSome(char* buffer, std::size_t size, Deadline deadline) {
  for (;;) {
    const ssize_t got = ::recv(socket_.Get(), buffer, size, 0);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitFor(POLLIN, deadline);
    } else if (errno != EINTR) {
      throw WhoisError(SocketFailure(FailureKind::Other, errno));
    }
  }
}

// A count of 0 returns an empty string without reading. If the peer closes after 5 of 8 bytes, the
// 5 are dropped and nullopt is returned.
std::optional<std::string> TcpConnection::ReadExactly(std::size_t count, Deadline deadline) {
  std::string bytes(count, '\0');
  for (std::size_t have = 0; have < count;) {
    const std::size_t got = ReceiveSome(bytes.data() + have, count - have, deadline);
    if (got == 0) return std::nullopt;
    have += got;
  }
  return bytes;
}

std::string TcpConnection::ReadUntilClosed(std::size_t limit, Deadline deadline) {
  std::string answer;
  char buffer[16384];
  for (;;) {
    const std::size_t got = ReceiveSome(buffer, sizeof buffer, deadline);
    if (got == 0) return answer;
    // The check comes before appending, so the answer never exceeds limit, and exactly limit bytes
    // pass. With limit 100, 90 held and 11 received, it throws.
    if (answer.size() + got > limit) throw WhoisError(FailureKind::TooLong, "Answer too long.");
    answer.append(buffer, got);
  }
}

}  // namespace velmoro
