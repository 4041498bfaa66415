// SPDX-License-Identifier: MIT
// An RDAP and a WHOIS server on 127.0.0.1 for timing velmoro-cli check (scripts/bench-check):
// names that start with "f" are free, every other is taken. With --mixed, for pictures of the
// window (scripts/screenshot): about half the names are free, one in eight gets no answer either
// service can read, and the names everyone knows to be taken are. Prints where they listen, then
// serves until standard input closes.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "ScriptedHttpServer.h"
#include "WhoisTestServer.h"

namespace {

enum class Answer { Free, Taken, Unreadable };

Answer MixedAnswer(std::string_view domain) {
  if (domain == "example.com" || domain.starts_with("nic.")) return Answer::Taken;
  const std::size_t hash = std::hash<std::string_view>{}(domain);
  if (hash % 8 == 0) return Answer::Unreadable;
  return hash % 2 == 0 ? Answer::Free : Answer::Taken;
}

}  // namespace

int main(int argc, char** argv) {
  const bool mixed = argc > 1 && std::string_view(argv[1]) == "--mixed";
  const auto answerFor = [mixed](std::string_view domain) {
    if (mixed) return MixedAnswer(domain);
    return domain.starts_with('f') ? Answer::Free : Answer::Taken;
  };
  ScriptedHttpServer rdap([&](const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    HttpAnswer answer;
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
  std::printf("%s 127.0.0.1:%u\n", rdap.Url().c_str(), static_cast<unsigned>(whois.Port()));
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
}
