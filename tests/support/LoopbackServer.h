// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "FileDescriptor.h"
#include "LoopbackSocket.h"

namespace velmoro::testing {

class LoopbackServer;

// One accepted connection as its handler sees it. Every wait in it ends when the server stops.
class LoopbackConnection {
 public:
  static constexpr std::chrono::milliseconds kForever{-1};

  LoopbackConnection(FileDescriptor socket, int number, const LoopbackServer& server)
      : socket_(std::move(socket)), number_(number), server_(server) {}

  // 0 for the first connection the server accepted, 1 for the next, ...
  int Number() const { return number_; }
  // Up to most bytes as soon as some arrive; "" when the client closed, the server stops or
  // nothing came for patience.
  std::string ReadSome(std::size_t most, std::chrono::milliseconds patience = kForever);
  // False when the client went away or the server stopped before every byte was sent.
  bool Write(std::string_view bytes);
  // Waits for duration; false when the server stops first.
  bool Pause(std::chrono::milliseconds duration) const;

 private:
  friend class LoopbackServer;

  FileDescriptor socket_;
  int number_;
  const LoopbackServer& server_;
};

struct LoopbackOptions {
  Loopback Address = Loopback::IPv4;
  int Backlog = 64;
  // How many connections the server accepts in all; negative: as many as come.
  int MostConnections = -1;
  // Each connection only once the one before it has ended, as a scripted dialogue wants.
  bool OneAtATime = false;
  // How long the server waits for a next client before it stops accepting; negative: until it
  // stops.
  std::chrono::milliseconds Patience{-1};
};

// The TCP core of the tests' servers: listens on 127.0.0.1 or ::1 on a port of the system's
// choosing and runs the handler for each connection it accepts on a thread of its own. The
// destructor stops at once: it wakes the accepting thread and every wait in the connections, then
// joins their threads; the sockets close as the handlers return.
class LoopbackServer {
 public:
  using Handler = std::function<void(LoopbackConnection&)>;

  explicit LoopbackServer(Handler handler, LoopbackOptions options = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // Waits until the server has stopped accepting by itself (MostConnections reached, or no client
  // for Patience) and every handler has returned. Without either limit, it waits for ever.
  void WaitUntilDone();

  int Accepted() const;
  // Connections whose handler has not returned yet; the count drops before the socket closes, so
  // a client that saw the close never finds its connection counted.
  int Open() const;
  int MostOpen() const;

 private:
  friend class LoopbackConnection;

  // Waits until fd is ready for events; false when the server stops or patience runs out first.
  bool WaitFor(int fd, short events, std::chrono::milliseconds patience) const;
  bool Pause(std::chrono::milliseconds duration) const;
  void Accept();
  void Serve(LoopbackConnection connection);
  void Stop();
  void JoinAll();

  Handler handler_;
  LoopbackOptions options_;
  FileDescriptor listener_;
  // Written once when the server stops and never read, so every poll on it returns from then on.
  FileDescriptor wake_;
  std::uint16_t port_ = 0;

  mutable std::mutex lock_;
  mutable std::condition_variable stopped_;
  bool stopping_ = false;
  int accepted_ = 0;
  int open_ = 0;
  int mostOpen_ = 0;
  // Only the accepting thread adds; others join only after it has ended.
  std::vector<std::thread> connections_;
  std::thread acceptor_;  // last, so that everything it uses exists before it starts
};

}  // namespace velmoro::testing
