// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "Failure.h"
#include "ProxyOption.h"
#include "ServerAddress.h"
#include "TerminalText.h"
#include "WhoisClient.h"
#include "WhoisError.h"
#include "WhoisServer.h"

namespace velmoro::cli {
namespace {

// Filled in by the parser through the shared pointer that AddWhoisCommand creates, then read once
// by RunWhois from the subcommand's callback.
struct WhoisOptions {
  std::string Server;
  ProxyOption Proxy;
  std::string Domain;
};

// Returns the process exit status: EXIT_SUCCESS once the whole answer has been flushed, or Fail's
// status after a write or query failure.
int RunWhois(const WhoisOptions& options) {
  HostAndPort server{std::string(kDefaultWhoisServer), kDefaultWhoisPort};
  // The dereference relies on the --server check, which accepts only text that SplitHostAndPort
  // parses with this same default port; a HOST without a port gets kDefaultWhoisPort.
  if (!options.Server.empty()) server = *SplitHostAndPort(options.Server, kDefaultWhoisPort);
  WhoisClient client(server.Host, static_cast<std::uint16_t>(server.Port), {},
                     ResolverSettingsFromEnvironment());
  // Without a proxy, the client keeps its default SocksInfo.
  if (const auto proxy = options.Proxy.WithLogin()) client.SocksInfo = *proxy;
  try {
    std::string answer = client.WhoIsQuery(options.Domain);
    // Files and pipes get the answer's bytes unchanged; on a terminal, tab, CR, LF and bytes from
    // 0xA0 up stay, while other control bytes become \xNN.
    if (IsTerminal(stdout)) answer = EscapeForTerminal(answer, TerminalText::Answer);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    // A failed write is reported through the flush's result.
    if (std::fflush(stdout) != 0) return Fail("stdout", "Error write file!");
    return EXIT_SUCCESS;
  } catch (const WhoisError& error) {
    return Fail({}, error.Failure().Text);
  }
}

}  // namespace

void AddWhoisCommand(CLI::App& app, int& exitCode) {
  // Shared ownership keeps the bound fields alive after this function returns: the options write
  // into them during parsing, and the callback holds a copy of the pointer.
  auto options = std::make_shared<WhoisOptions>();
  CLI::App* command = app.add_subcommand(kWhoisSummary.Name, kWhoisSummary.Description);
  command
      ->add_option("--server", options->Server,
                   "WHOIS server as HOST[:PORT] (default: " + std::string(kDefaultWhoisServer) +
                       ":" + std::to_string(kDefaultWhoisPort) + ")")
      ->check([](const std::string& text) {
        // For a check, an empty string means the text is accepted.
        return SplitHostAndPort(text, kDefaultWhoisPort) ? std::string() : "expected HOST[:PORT]";
      });
  AddProxyOptions(*command, options->Proxy,
                  "SOCKS proxy as socks4://HOST:PORT, socks4a://HOST:PORT or socks5://HOST:PORT");
  command->add_option("DOMAIN", options->Domain, "Domain name, sent exactly as given")
      ->required()
      ->check([](const std::string& domain) {
        // A line break inside would send a second query.
        const bool control = std::any_of(domain.begin(), domain.end(), [](char c) {
          // Bytes from 0x80 up pass, so non-ASCII names go out unchanged.
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (domain.empty()) return std::string("the domain is empty");
        return control ? std::string("the domain holds control characters") : std::string();
      });
  // exitCode is held by reference, so the caller's variable must outlive parsing.
  command->callback([options, &exitCode] { exitCode = RunWhois(*options); });
}

}  // namespace velmoro::cli
