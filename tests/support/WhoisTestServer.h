// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackServer.h"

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
      : handler_(std::move(handler)),
        server_([this](LoopbackConnection& connection) { Serve(connection); }) {}
  WhoisTestServer(const WhoisTestServer&) = delete;
  WhoisTestServer& operator=(const WhoisTestServer&) = delete;

  std::uint16_t Port() const { return server_.Port(); }
  std::vector<Query> Queries() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return queries_;
  }
  int MostOpenAtOnce() const { return server_.MostOpen(); }

 private:
  void Serve(LoopbackConnection& connection) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (line.find("\r\n") == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      const std::string more = connection.ReadSome(512, left);
      if (more.empty()) break;
      line += more;
    }
    line = line.substr(0, line.find("\r\n"));
    {
      const std::lock_guard<std::mutex> guard(lock_);
      queries_.push_back(Query{line, Clock::now()});
    }
    connection.Write(handler_(line));
  }

  Handler handler_;
  mutable std::mutex lock_;
  std::vector<Query> queries_;
  LoopbackServer server_;  // last: it stops before what its handlers use goes
};

}  // namespace velmoro::testing
