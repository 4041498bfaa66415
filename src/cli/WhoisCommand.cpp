// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "Failure.h"
#include "ServerAddress.h"
#include "TerminalText.h"
#include "WhoisClient.h"
#include "WhoisError.h"
#include "WhoisServer.h"

namespace velmoro::cli {
namespace {

struct WhoisOptions {
  std::string Server;
  std::string Proxy;
  std::string ProxyUser;
  std::string Domain;
};

int RunWhois(const WhoisOptions& options) {
  HostAndPort server{std::string(kDefaultWhoisServer), kDefaultWhoisPort};
  if (!options.Server.empty()) server = *SplitHostAndPort(options.Server, kDefaultWhoisPort);
  WhoisClient client(server.Host, static_cast<std::uint16_t>(server.Port));
  if (!options.Proxy.empty()) client.SocksInfo = *ProxyWithLogin(options.Proxy, options.ProxyUser);
  try {
    std::string answer = client.WhoIsQuery(options.Domain);
    if (IsTerminal(stdout)) answer = EscapeForTerminal(answer, TerminalText::Answer);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    if (std::fflush(stdout) != 0) return Fail("stdout", "Error write file!");
    return EXIT_SUCCESS;
  } catch (const WhoisError& error) {
    return Fail({}, error.what());
  }
}

}  // namespace

void AddWhoisCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<WhoisOptions>();
  CLI::App* command =
      app.add_subcommand("whois", "Ask the WHOIS server about DOMAIN and print its whole answer");
  command
      ->add_option("--server", options->Server,
                   "WHOIS server as HOST[:PORT] (default: " + std::string(kDefaultWhoisServer) +
                       ":" + std::to_string(kDefaultWhoisPort) + ")")
      ->check([](const std::string& text) {
        return SplitHostAndPort(text, kDefaultWhoisPort) ? std::string() : "expected HOST[:PORT]";
      });
  command
      ->add_option("--proxy", options->Proxy,
                   "SOCKS proxy as socks4://HOST:PORT, socks4a://HOST:PORT or socks5://HOST:PORT")
      ->check([](const std::string& text) {
        return ParseProxy(text) ? std::string() : "expected socks4://, socks4a:// or socks5://";
      });
  command->add_option("--proxy-user", options->ProxyUser,
                      "User for the proxy (SOCKS 5 password: VELMORO_PROXY_PASSWORD)");
  command->add_option("DOMAIN", options->Domain, "Domain name, sent exactly as given")
      ->required()
      ->check([](const std::string& domain) {
        // A line break inside would send a second query.
        const bool control = std::any_of(domain.begin(), domain.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (domain.empty()) return std::string("the domain is empty");
        return control ? std::string("the domain holds control characters") : std::string();
      });
  command->callback([options, &exitCode] { exitCode = RunWhois(*options); });
}

}  // namespace velmoro::cli
