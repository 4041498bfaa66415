// SPDX-License-Identifier: MIT
#include "LoopbackServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace velmoro::testing {

std::string LoopbackConnection::ReadSome(std::size_t most, std::chrono::milliseconds patience) {
  // A timeout or a stop gives "", the same as a closed client.
  if (!server_.WaitFor(socket_.Get(), POLLIN, patience)) return {};
  // At most 64 KiB is read per call, whatever most asks for.
  std::string bytes(std::min<std::size_t>(most, 1 << 16), '\0');
  const ssize_t n = ::recv(socket_.Get(), bytes.data(), bytes.size(), 0);
  if (n <= 0) return {};
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

bool LoopbackConnection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, so the loop waits and resends the rest. MSG_NOSIGNAL
    // turns a vanished client into a failed send instead of a SIGPIPE.
    if (!server_.WaitFor(socket_.Get(), POLLOUT, kForever)) return false;
    const ssize_t n = ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool LoopbackConnection::Pause(std::chrono::milliseconds duration) const {
  return server_.Pause(duration);
}

LoopbackServer::LoopbackServer(Handler handler, LoopbackOptions options)
    : handler_(std::move(handler)),
      options_(options),
      listener_(BindLoopback(options.Address, SOCK_STREAM)),
      wake_(::eventfd(0, EFD_CLOEXEC)) {
  // The acceptor thread is started last, after these checks and after port_ is known, so a throw
  // here leaves no thread behind.
  if (!listener_.IsOpen() || ::listen(listener_.Get(), options_.Backlog) != 0) {
    throw std::runtime_error("cannot listen on the loopback address");
  }
  if (!wake_.IsOpen()) throw std::runtime_error("cannot make an eventfd");
  port_ = BoundPort(listener_);
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
  JoinAll();
}

void LoopbackServer::WaitUntilDone() { JoinAll(); }

int LoopbackServer::Accepted() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return accepted_;
}

int LoopbackServer::Open() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return open_;
}

int LoopbackServer::MostOpen() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return mostOpen_;
}

bool LoopbackServer::WaitFor(int fd, short events, std::chrono::milliseconds patience) const {
  // The eventfd is watched alongside fd, so a stop ends any wait at once.
  pollfd watched[2] = {{fd, events, 0}, {wake_.Get(), POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (true) {
    int timeout = -1;
    if (patience.count() >= 0) {
      // The time left is recomputed after each interrupted poll and rounded up, so a wait never
      // ends before its deadline. A negative patience polls with no timeout.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    const int ready = ::poll(watched, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    // A stop wins even when fd is also ready. A timeout or any other poll error gives false.
    return ready > 0 && watched[1].revents == 0;
  }
}

bool LoopbackServer::Pause(std::chrono::milliseconds duration) const {
  std::unique_lock<std::mutex> guard(lock_);
  // wait_for returns the predicate's value, so the result is true only when the full duration
  // passed without a stop.
  return !stopped_.wait_for(guard, duration, [this] { return stopping_; });
}

void LoopbackServer::Accept() {
  for (int count = 0; options_.MostConnections < 0 || count < options_.MostConnections;) {
    // Joining the previous handler's thread first keeps connections one at a time. The joined
    // thread stays in connections_ and is skipped by JoinAll.
    if (options_.OneAtATime && !connections_.empty()) connections_.back().join();
    if (!WaitFor(listener_.Get(), POLLIN, options_.Patience)) return;
    FileDescriptor peer(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    // A failed accept does not count toward MostConnections.
    if (!peer.IsOpen()) continue;  // a client that gave up before it was accepted
    ++count;
    // open_ is raised under the lock before the thread exists, so Serve's decrement can never come
    // first.
    const std::lock_guard<std::mutex> guard(lock_);
    const int number = accepted_++;
    mostOpen_ = std::max(mostOpen_, ++open_);
    connections_.emplace_back([this, number, peer = std::move(peer)]() mutable {
      Serve(LoopbackConnection(std::move(peer), number, *this));
    });
  }
}

void LoopbackServer::Serve(LoopbackConnection connection) {
  handler_(connection);
  {
    const std::lock_guard<std::mutex> guard(lock_);
    --open_;
  }
  connection.socket_.Close();
}

void LoopbackServer::Stop() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  stopped_.notify_all();
  const std::uint64_t one = 1;
  // The write's result is ignored.
  [[maybe_unused]] const ssize_t n = ::write(wake_.Get(), &one, sizeof one);
}

void LoopbackServer::JoinAll() {
  // Both the destructor and WaitUntilDone call this. The joinable checks make a second call do
  // nothing.
  if (acceptor_.joinable()) acceptor_.join();
  // The acceptor has ended, so no connection thread is added any more.
  for (std::thread& connection : connections_) {
    if (connection.joinable()) connection.join();
  }
}

}  // namespace velmoro::testing
