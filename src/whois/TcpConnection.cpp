#include "TcpConnection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "SocketError.h"

namespace velmoro {
namespace {

in_addr ResolveAddress(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    throw WhoisError(ResolveErrorText());
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
  return reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
}

int MillisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1 << 30));
}

}  // namespace

TimeoutError::TimeoutError() : WhoisError(SocketErrorText(ETIMEDOUT)) {}

ClosedGracefullyError::ClosedGracefullyError() : WhoisError("Connection Closed Gracefully.") {}

std::string ResolveIPv4(const std::string& host) {
  const in_addr address = ResolveAddress(host);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

TcpConnection TcpConnection::Open(const std::string& host, std::int32_t port,
                                  std::chrono::milliseconds connectLimit, Deadline deadline) {
  const in_addr address = ResolveAddress(host);
  // Port 0 and numbers outside the port range name no peer.
  if (port <= 0 || port > 65535) throw WhoisError(SocketErrorText(EADDRNOTAVAIL));

  FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.IsOpen()) throw WhoisError("Cannot allocate socket.");
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  peer.sin_addr = address;
  TcpConnection connection(std::move(socket));
  if (::connect(connection.socket_.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) !=
      0) {
    if (errno != EINPROGRESS) throw WhoisError(SocketErrorText(errno));
    connection.WaitFor(POLLOUT,
                       std::min(deadline, std::chrono::steady_clock::now() + connectLimit));
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(connection.socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) throw WhoisError(SocketErrorText(error));
  }
  return connection;
}

void TcpConnection::WaitFor(short events, Deadline deadline) const {
  pollfd watched{socket_.Get(), events, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, MillisecondsUntil(deadline));
    if (ready > 0) return;
    if (ready == 0) throw TimeoutError();
    if (errno != EINTR) throw WhoisError(SocketErrorText(errno));
  }
}

void TcpConnection::SendAll(std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitFor(POLLOUT, deadline);
    } else if (errno == EPIPE) {
      throw ClosedGracefullyError();
    } else if (errno != EINTR) {
      throw WhoisError(SocketErrorText(errno));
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
      throw WhoisError(SocketErrorText(errno));
    }
  }
}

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
    if (answer.size() + got > limit) throw WhoisError("Answer too long.");
    answer.append(buffer, got);
  }
}

}  // namespace velmoro
