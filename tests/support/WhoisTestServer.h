// SPDX-License-Identifier: MIT
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackSocket.h"

namespace velmoro::testing {

// A WHOIS server on 127.0.0.1 for any number of queries, each on a connection of its own: reads
// one line, answers what the handler gives for it, closes. It notes every query with its time and
// how many connections were open at once.
class WhoisTestServer {
 public:
  using Clock = std::chrono::steady_clock;
  using Handler = std::function<std::string(const std::string& query)>;

  struct Query {
    std::string Text;  // the line without CR LF
    Clock::time_point Arrived;
  };

  explicit WhoisTestServer(Handler handler)
      : handler_(std::move(handler)), listener_(BindLoopback(Loopback::IPv4, SOCK_STREAM)) {
    if (!listener_.IsOpen() || ::listen(listener_.Get(), 64) != 0) {
      throw std::runtime_error("cannot listen on the loopback address");
    }
    port_ = BoundPort(listener_);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~WhoisTestServer() {
    stopping_ = true;
    acceptor_.join();
    for (auto& connection : connections_) connection.join();
  }
  WhoisTestServer(const WhoisTestServer&) = delete;
  WhoisTestServer& operator=(const WhoisTestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::vector<Query> Queries() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return queries_;
  }
  int MostOpenAtOnce() const { return mostOpen_; }

 private:
  void Accept() {
    while (!stopping_) {
      pollfd watched{listener_.Get(), POLLIN, 0};
      if (::poll(&watched, 1, 50) <= 0) continue;
      FileDescriptor peer(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!peer.IsOpen()) continue;
      const int open = ++open_;
      int most = mostOpen_;
      while (open > most && !mostOpen_.compare_exchange_weak(most, open)) {
      }
      connections_.emplace_back(
          [this, peer = std::move(peer)]() mutable { Serve(std::move(peer)); });
    }
  }

  void Serve(FileDescriptor peer) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (line.find("\r\n") == std::string::npos && Clock::now() < deadline && !stopping_) {
      pollfd watched{peer.Get(), POLLIN, 0};
      if (::poll(&watched, 1, 50) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::recv(peer.Get(), buffer, sizeof buffer, 0);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    line = line.substr(0, line.find("\r\n"));
    {
      const std::lock_guard<std::mutex> guard(lock_);
      queries_.push_back(Query{line, Clock::now()});
    }
    const std::string answer = handler_(line);
    for (std::size_t sent = 0; sent < answer.size();) {
      const ssize_t n =
          ::send(peer.Get(), answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    --open_;  // before the close, so a client that saw the close never sees it counted
  }

  Handler handler_;
  FileDescriptor listener_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> open_{0};
  std::atomic<int> mostOpen_{0};
  mutable std::mutex lock_;
  std::vector<Query> queries_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // only the acceptor adds, only the destructor joins
};

}  // namespace velmoro::testing
