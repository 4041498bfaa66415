// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LoopbackServer.h"

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as the server read it.
struct HttpRequest {
  std::string Method;
  // The path and query as sent: "/domain/example.com".
  std::string Target;
  HttpHeaders Headers;
  std::chrono::steady_clock::time_point Arrived;
  // Which connection it came on: 0 for the first one accepted, 1 for the next, ...
  int Connection = 0;

  // The first header of that name (compared case-insensitively), or "" when there is none.
  std::string Header(std::string_view name) const {
    const auto lower = [](std::string_view text) {
      std::string folded(text);
      for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      return folded;
    };
    for (const auto& [key, value] : Headers) {
      if (lower(key) == lower(name)) return value;
    }
    return "";
  }
};

struct HttpAnswer {
  int Status = 200;
  // Empty: a made-up reason phrase; clients do not read it.
  std::string Reason;
  // Content-Length is added to every answer; do not give it here.
  HttpHeaders Headers;
  std::string Body;
  // When set, the server waits this long (or until it stops) before answering, then answers and
  // closes the connection: a slow or silent server for time limits.
  std::chrono::milliseconds HangFor{0};
};

// An HTTP/1.1 server on 127.0.0.1 with a thread per connection and keep-alive, for tests and
// benchmarks. Every request goes to the handler, from the thread of its connection (so the handler
// may run on several threads at once). The server records what it saw; its accessors may be called
// at any time. The destructor returns promptly, even during a long HangFor.
class ScriptedHttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;

  explicit ScriptedHttpServer(Handler handler)
      : handler_(std::move(handler)),
        server_([this](velmoro::testing::LoopbackConnection& connection) { Serve(connection); }) {}
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  std::uint16_t Port() const { return server_.Port(); }
  // "http://127.0.0.1:PORT/"
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }

  // Every request so far, in the order they arrived.
  std::vector<HttpRequest> Requests() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }
  int ConnectionsAccepted() const { return server_.Accepted(); }
  // Connections the client has not closed yet (the server notices a close within moments).
  int ConnectionsOpen() const { return server_.Open(); }
  int MostConnectionsOpen() const { return server_.MostOpen(); }
  // The most requests ever between their arrival and their answer at the same moment.
  int MostRequestsAtOnce() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return mostHandled_;
  }

 private:
  using Connection = velmoro::testing::LoopbackConnection;

  // Reads up to and including the blank line after the headers into head; false when the client
  // closed or the server stops. Bytes after it stay in pending for the next request.
  static bool ReadHead(Connection& connection, std::string& pending, std::string& head) {
    constexpr std::size_t kMostHeadBytes = 1 << 16;
    while (true) {
      const std::size_t end = pending.find("\r\n\r\n");
      if (end != std::string::npos) {
        head = pending.substr(0, end + 2);
        pending.erase(0, end + 4);
        return true;
      }
      if (pending.size() > kMostHeadBytes || !ReadMore(connection, pending)) return false;
    }
  }

  static bool ReadMore(Connection& connection, std::string& pending) {
    const std::string more = connection.ReadSome(4096);
    pending += more;
    return !more.empty();
  }
  static HttpRequest Parse(const std::string& head) {
    HttpRequest request;
    std::size_t lineStart = 0;
    for (bool first = true; lineStart < head.size(); first = false) {
      const std::size_t lineEnd = head.find("\r\n", lineStart);
      const std::string line = head.substr(lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 2;
      if (first) {
        const std::size_t space = line.find(' ');
        const std::size_t second = line.find(' ', space + 1);
        request.Method = line.substr(0, space);
        request.Target = line.substr(space + 1, second - space - 1);
        continue;
      }
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t") + 1);
      request.Headers.emplace_back(line.substr(0, colon), value);
    }
    return request;
  }

  static std::string Render(const HttpAnswer& answer, bool close) {
    std::string bytes = "HTTP/1.1 " + std::to_string(answer.Status) + " " +
                        (answer.Reason.empty() ? "Scripted" : answer.Reason) + "\r\n";
    for (const auto& [name, value] : answer.Headers) bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + std::to_string(answer.Body.size()) + "\r\n";
    if (close) bytes += "Connection: close\r\n";
    return bytes + "\r\n" + answer.Body;
  }

  // Answers the requests of one connection until either side closes or the server stops.
  void Serve(Connection& connection) {
    std::string pending;
    std::string head;
    while (ReadHead(connection, pending, head)) {
      HttpRequest request = Parse(head);
      request.Arrived = std::chrono::steady_clock::now();
      request.Connection = connection.Number();
      // A request body (none of the tests' clients send one) is skipped.
      const std::size_t bodyBytes =
          std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
      while (pending.size() < bodyBytes) {
        if (!ReadMore(connection, pending)) return;
      }
      pending.erase(0, bodyBytes);
      {
        const std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
        mostHandled_ = std::max(mostHandled_, ++handled_);
      }
      const HttpAnswer answer = handler_(request);
      const bool hung = answer.HangFor.count() > 0 && !connection.Pause(answer.HangFor);
      {
        // Done before the answer goes out: a client that has it may send its next request at
        // once, and that one must not find this one still counted.
        const std::lock_guard<std::mutex> guard(lock_);
        --handled_;
      }
      if (hung) return;
      const bool close = answer.HangFor.count() > 0 || request.Header("Connection") == "close";
      if (!connection.Write(Render(answer, close)) || close) return;
    }
  }

  Handler handler_;
  mutable std::mutex lock_;
  std::vector<HttpRequest> requests_;
  int handled_ = 0;
  int mostHandled_ = 0;
  velmoro::testing::LoopbackServer server_;  // last: it stops before what its handlers use goes
};
