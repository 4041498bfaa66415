// SPDX-License-Identifier: MIT
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackSocket.h"

namespace velmoro::testing {

// A name the test DNS server knows, with its addresses in textual form.
struct DnsHost {
  std::string Name;  // without the final dot, such as "whois.test"
  std::vector<std::string> IPv4;
  std::vector<std::string> IPv6;
};

// A DNS server of the tests' own on 127.0.0.1, UDP and TCP on one port, so that name lookups
// never reach the machine's resolver. It answers A and AAAA questions for the hosts it holds
// (no records of the asked type: an empty answer) and NXDOMAIN for every other name. A silent one
// reads every query and never answers, like a resolver that has gone away.
class TestDnsServer {
 public:
  enum class Mode { Answer, Silent };

  explicit TestDnsServer(std::vector<DnsHost> hosts, Mode mode = Mode::Answer)
      : hosts_(std::move(hosts)), mode_(mode) {
    // UDP and TCP must share the port number; another program may hold the TCP side.
    for (int attempt = 0; attempt < 20 && !tcp_.IsOpen(); ++attempt) {
      udp_ = BindLoopback(Loopback::IPv4, SOCK_DGRAM);
      if (!udp_.IsOpen()) break;
      port_ = BoundPort(udp_);
      tcp_ = BindLoopback(Loopback::IPv4, SOCK_STREAM, port_);
    }
    int stop[2];
    if (!tcp_.IsOpen() || ::listen(tcp_.Get(), 8) != 0 || ::pipe2(stop, O_CLOEXEC) != 0) {
      throw std::runtime_error("the test DNS server cannot listen on 127.0.0.1");
    }
    stopReader_ = FileDescriptor(stop[0]);
    stopWriter_ = FileDescriptor(stop[1]);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TestDnsServer() {
    if (::write(stopWriter_.Get(), "x", 1) != 1) std::terminate();
    thread_.join();
  }
  TestDnsServer(const TestDnsServer&) = delete;
  TestDnsServer& operator=(const TestDnsServer&) = delete;

  // The server as a resolver setting takes it.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // How many queries arrived, answered or not.
  int Queries() const { return queries_.load(); }

  // The reply to one query, or none for bytes that are not a question.
  std::optional<std::string> Reply(const std::string& query) const {
    if (query.size() < 12) return std::nullopt;
    std::string name;
    std::size_t at = 12;
    for (;;) {
      if (at >= query.size()) return std::nullopt;
      const auto length = static_cast<unsigned char>(query[at++]);
      if (length == 0) break;
      if (length > 63 || at + length > query.size()) return std::nullopt;
      if (!name.empty()) name += '.';
      for (std::size_t i = 0; i < length; ++i) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(query[at + i])));
      }
      at += length;
    }
    if (at + 4 > query.size()) return std::nullopt;
    const int type =
        (static_cast<unsigned char>(query[at]) << 8) | static_cast<unsigned char>(query[at + 1]);
    const std::string question = query.substr(12, at + 4 - 12);

    const auto host = std::find_if(hosts_.begin(), hosts_.end(),
                                   [&](const DnsHost& h) { return h.Name == name; });
    std::string answers;
    int count = 0;
    if (host != hosts_.end()) {
      const bool wantsIPv6 = type == 28;
      for (const std::string& text : wantsIPv6 ? host->IPv6 : host->IPv4) {
        if (type != 1 && type != 28) break;
        char bytes[16];
        const int family = wantsIPv6 ? AF_INET6 : AF_INET;
        if (::inet_pton(family, text.c_str(), bytes) != 1) continue;
        const char length = wantsIPv6 ? 16 : 4;
        // Name as a pointer to the question, type, class IN, a TTL of 60 s, the address.
        answers +=
            std::string{'\xC0', 12, 0, static_cast<char>(type), 0, 1, 0, 0, 0, 60, 0, length};
        answers.append(bytes, static_cast<std::size_t>(length));
        ++count;
      }
    }
    const char notFound = host == hosts_.end() ? 3 : 0;
    std::string reply{query[0],
                      query[1],
                      static_cast<char>(0x80 | (query[2] & 0x01)),
                      static_cast<char>(0x80 | notFound),
                      0,
                      1,
                      0,
                      static_cast<char>(count),
                      0,
                      0,
                      0,
                      0};
    return reply + question + answers;
  }

 private:
  void Serve() {
    std::vector<FileDescriptor> streams;
    for (;;) {
      std::vector<pollfd> watched{
          {stopReader_.Get(), POLLIN, 0}, {udp_.Get(), POLLIN, 0}, {tcp_.Get(), POLLIN, 0}};
      for (const FileDescriptor& stream : streams) watched.push_back({stream.Get(), POLLIN, 0});
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[0].revents != 0) return;
      if (watched[1].revents != 0) AnswerDatagram();
      if (watched[2].revents != 0) {
        FileDescriptor stream(::accept4(tcp_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (stream.IsOpen()) streams.push_back(std::move(stream));
      }
      for (std::size_t i = watched.size(); i-- > 3;) {
        if (watched[i].revents != 0 && !AnswerStream(streams[i - 3])) {
          streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(i - 3));
        }
      }
    }
  }

  void AnswerDatagram() {
    char buffer[4096];
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    const ssize_t got = ::recvfrom(udp_.Get(), buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got <= 0) return;
    ++queries_;
    if (mode_ == Mode::Silent) return;
    if (const auto reply = Reply(std::string(buffer, static_cast<std::size_t>(got)))) {
      ::sendto(udp_.Get(), reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&from),
               fromLength);
    }
  }

  // Over TCP each message follows its two-byte length. False once the client has gone.
  bool AnswerStream(const FileDescriptor& stream) {
    unsigned char length[2];
    if (::recv(stream.Get(), length, 2, MSG_WAITALL) != 2) return false;
    std::string query((length[0] << 8) | length[1], '\0');
    if (::recv(stream.Get(), query.data(), query.size(), MSG_WAITALL) !=
        static_cast<ssize_t>(query.size())) {
      return false;
    }
    ++queries_;
    if (mode_ == Mode::Silent) return true;
    if (const auto reply = Reply(query)) {
      const std::string framed = std::string{static_cast<char>(reply->size() >> 8),
                                             static_cast<char>(reply->size() & 0xFF)} +
                                 *reply;
      ::send(stream.Get(), framed.data(), framed.size(), MSG_NOSIGNAL);
    }
    return true;
  }

  std::vector<DnsHost> hosts_;
  Mode mode_;
  FileDescriptor udp_;
  FileDescriptor tcp_;
  FileDescriptor stopReader_;
  FileDescriptor stopWriter_;
  std::uint16_t port_ = 0;
  std::atomic<int> queries_{0};
  std::thread thread_;
};

}  // namespace velmoro::testing
