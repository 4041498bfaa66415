// SPDX-License-Identifier: MIT
// An RDAP and a WHOIS server on 127.0.0.1 for timing velmoro-cli check (scripts/bench-check):
// names that start with "f" are free, every other is taken. With --mixed, for pictures of the
// window (scripts/screenshot): about half the names are free, one in eight gets no answer either
// service can read, and the names everyone knows to be taken are. With --all-free, for judging the
// names find shows first (scripts/judge-brandable): every name is free but those everyone knows
// to be taken. Prints where they listen, then serves until standard input closes.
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
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool mixed = mode == "--mixed";
  const bool allFree = mode == "--all-free";
  const auto answerFor = [mixed, allFree](std::string_view domain) {
    if (mixed) return MixedAnswer(domain);
    if (allFree) {
      return domain == "example.com" || domain.starts_with("nic.") ? Answer::Taken : Answer::Free;
    }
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
