// SPDX-License-Identifier: MIT
// An RDAP and a WHOIS server on 127.0.0.1 for timing velmoro-cli check (scripts/bench-check):
// names that start with "f" are free, every other is taken. Prints where they listen, then serves
// until standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "ScriptedHttpServer.h"
#include "WhoisTestServer.h"

int main() {
  ScriptedHttpServer rdap([](const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    HttpAnswer answer;
    if (domain.starts_with('f')) {
      answer.Status = 404;
    } else {
      answer.Body = R"({"objectClassName":"domain","ldhName":")" + domain + R"("})";
    }
    return answer;
  });
  velmoro::testing::WhoisTestServer whois([](const std::string& domain) {
    return domain.starts_with('f') ? "No match for \"" + domain + "\".\r\n"
                                   : "   Domain Name: " + domain + "\r\n";
  });
  std::printf("%s 127.0.0.1:%u\n", rdap.Url().c_str(), static_cast<unsigned>(whois.Port()));
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
}
