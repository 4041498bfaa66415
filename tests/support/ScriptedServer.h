// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "LoopbackServer.h"

// One peer connection as a script sees it. Every byte the client sends is recorded.
class ScriptedPeer {
 public:
  ScriptedPeer(velmoro::testing::LoopbackConnection& connection, std::string& received,
               std::mutex& lock)
      : connection_(connection), received_(received), lock_(lock) {}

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
  void Write(const std::string& bytes) { connection_.Write(bytes); }

 private:
  std::string ReadSome(std::size_t most) {
    std::string bytes =
        connection_.ReadSome(std::min<std::size_t>(most, 4096), std::chrono::seconds(5));
    const std::lock_guard<std::mutex> guard(lock_);
    received_ += bytes;
    return bytes;
  }

  velmoro::testing::LoopbackConnection& connection_;
  std::string& received_;
  std::mutex& lock_;
};

// A TCP server on 127.0.0.1 (or ::1) that runs a script for each of its connections, one after
// the other, and gives up waiting for a client after 10 s.
class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedPeer&)>;
  using Loopback = velmoro::testing::Loopback;

  explicit ScriptedServer(Script script, int connections = 1, Loopback loopback = Loopback::IPv4)
      : script_(std::move(script)),
        server_(
            [this](velmoro::testing::LoopbackConnection& connection) {
              ScriptedPeer peer(connection, received_, lock_);
              script_(peer);
            },
            {.Address = loopback,
             .Backlog = 8,
             .MostConnections = connections,
             .OneAtATime = true,
             .Patience = std::chrono::seconds(10)}) {}
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::uint16_t Port() const { return server_.Port(); }
  // Waits for the scripts to finish, then returns every byte the clients sent.
  std::string Received() {
    server_.WaitUntilDone();
    const std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }

 private:
  Script script_;
  std::mutex lock_;
  std::string received_;
  velmoro::testing::LoopbackServer server_;  // last: it stops before what its scripts use goes
};
