// SPDX-License-Identifier: MIT
// An RDAP and a WHOIS server on 127.0.0.1 for timing velmoro-cli check (scripts/bench-check):
// names that start with "f" are free, every other is taken. With --mixed, for pictures of the
// window (scripts/screenshot): about half the names are free, one in eight gets no answer either
// service can read, and the names everyone knows to be taken are. With --all-free, for judging the
// names find shows first (scripts/judge-brandable): every name is free but those everyone knows
// to be taken. With --open FILE, for timing stops (scripts/bench-stops): the same, but the
// domains listed in FILE (read at each query) get no RDAP answer for ten minutes, and a DNS server
// that never answers listens too. Prints where they listen (RDAP base, WHOIS HOST:PORT, and with
// --open the DNS server's HOST:PORT), then serves until standard input closes.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "ScriptedHttpServer.h"
#include "TestDnsServer.h"
#include "WhoisTestServer.h"

namespace {

enum class Answer { Free, Taken, Unreadable };

Answer MixedAnswer(std::string_view domain) {
  if (domain == "example.com" || domain.starts_with("nic.")) return Answer::Taken;
  const std::size_t hash = std::hash<std::string_view>{}(domain);
  if (hash % 8 == 0) return Answer::Unreadable;
  return hash % 2 == 0 ? Answer::Free : Answer::Taken;
}

// Whether domain is a line of the file at path.
bool IsListed(const std::string& path, const std::string& domain) {
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    if (line == domain) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool mixed = mode == "--mixed";
  const std::string hanging = mode == "--open" && argc > 2 ? argv[2] : "";
  const bool allFree = mode == "--all-free" || !hanging.empty();
  const auto answerFor = [mixed, allFree](std::string_view domain) {
    if (mixed) return MixedAnswer(domain);
    if (allFree) {
      const bool known = domain.starts_with("example.") || domain.starts_with("nic.");
      return known ? Answer::Taken : Answer::Free;
    }
    return domain.starts_with('f') ? Answer::Free : Answer::Taken;
  };
  ScriptedHttpServer rdap([&](const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    HttpAnswer answer;
    if (!hanging.empty() && IsListed(hanging, domain)) answer.HangFor = std::chrono::minutes(10);
    switch (answerFor(domain)) {
      case Answer::Free:
        answer.Status = 404;
        break;
      case Answer::Taken:
        answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
        break;
      case Answer::Unreadable:
        answer.Status = 500;
        break;
    }
    return answer;
  });
  velmoro::testing::WhoisTestServer whois([&](const std::string& domain) -> std::string {
    switch (answerFor(domain)) {
      case Answer::Free:
        return "No match for \"" + domain + "\".\r\n";
      case Answer::Taken:
        return "   Domain Name: " + domain + "\r\n";
      case Answer::Unreadable:
        break;
    }
    return "try again later\r\n";
  });
  std::unique_ptr<velmoro::testing::TestDnsServer> silent;
  if (!hanging.empty()) {
    silent = std::make_unique<velmoro::testing::TestDnsServer>(
        std::vector<velmoro::testing::DnsHost>{}, velmoro::testing::TestDnsServer::Mode::Silent);
  }
  std::printf("%s 127.0.0.1:%u%s\n", rdap.Url().c_str(), static_cast<unsigned>(whois.Port()),
              silent ? (" " + silent->Address()).c_str() : "");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
}
