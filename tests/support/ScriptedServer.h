// SPDX-License-Identifier: MIT
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "LoopbackSocket.h"

// One peer connection as a script sees it. Every byte the client sends is recorded.
class ScriptedPeer {
 public:
  ScriptedPeer(int fd, std::string& received, std::mutex& lock)
      : fd_(fd), received_(received), lock_(lock) {}

  // Up to count bytes: fewer only when the client closed first or went quiet for 5 s.
  std::string Read(std::size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
      const std::string more = ReadSome(count - bytes.size());
      if (more.empty()) break;
      bytes += more;
    }
    return bytes;
  }
  std::string ReadLine() {
    std::string line;
    while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
      const std::string more = ReadSome(1);
      if (more.empty()) break;
      line += more;
    }
    return line;
  }
  // True when the client has closed its end (the next read sees the end).
  bool ClientClosed() { return ReadSome(1).empty(); }
  void Write(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

 private:
  std::string ReadSome(std::size_t most) {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, 5000) <= 0) return {};
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, std::min(most, sizeof buffer), 0);
    if (n <= 0) return {};
    const std::lock_guard<std::mutex> guard(lock_);
    received_.append(buffer, static_cast<std::size_t>(n));
    return std::string(buffer, static_cast<std::size_t>(n));
  }

  int fd_;
  std::string& received_;
  std::mutex& lock_;
};

// A TCP server on 127.0.0.1 (or ::1) that runs a script for each of its connections, in a thread
// of its own, and gives up waiting for a client after 10 s.
class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedPeer&)>;
  using Loopback = velmoro::testing::Loopback;

  explicit ScriptedServer(Script script, int connections = 1, Loopback loopback = Loopback::IPv4)
      : listener_(velmoro::testing::BindLoopback(loopback, SOCK_STREAM)) {
    if (!listener_.IsOpen() || ::listen(listener_.Get(), 8) != 0) {
      throw std::runtime_error("cannot listen on the loopback address");
    }
    port_ = velmoro::testing::BoundPort(listener_);
    thread_ = std::thread([this, script = std::move(script), connections] {
      for (int i = 0; i < connections; ++i) {
        pollfd watched{listener_.Get(), POLLIN, 0};
        if (::poll(&watched, 1, 10000) <= 0) return;
        const velmoro::FileDescriptor peer(
            ::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer.IsOpen()) return;
        ScriptedPeer scripted(peer.Get(), received_, lock_);
        script(scripted);
      }
    });
  }
  ~ScriptedServer() {
    if (thread_.joinable()) thread_.join();
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // Waits for the scripts to finish, then returns every byte the clients sent.
  std::string Received() {
    if (thread_.joinable()) thread_.join();
    const std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }

 private:
  velmoro::FileDescriptor listener_;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex lock_;
  std::string received_;
};
