#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "Failure.h"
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

struct HostAndPort {
  std::string Host;
  std::int32_t Port;
};

std::optional<std::int32_t> ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int port = std::stoi(text);
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::optional<HostAndPort> SplitHostAndPort(const std::string& text, std::int32_t defaultPort) {
  const auto colon = text.rfind(':');
  const std::string host = text.substr(0, colon);
  if (host.empty() || host.find_first_of(":/") != std::string::npos) return std::nullopt;
  if (colon == std::string::npos) return HostAndPort{host, defaultPort};
  const auto port = ParsePort(text.substr(colon + 1));
  if (!port) return std::nullopt;
  return HostAndPort{host, *port};
}

// socks4://HOST:PORT, socks4a://HOST:PORT or socks5://HOST:PORT.
std::optional<SocksInfo> ParseProxy(const std::string& url) {
  static const std::pair<const char*, TSocksVersion> kSchemes[] = {
      {"socks4://", TSocksVersion::svSocks4},
      {"socks4a://", TSocksVersion::svSocks4A},
      {"socks5://", TSocksVersion::svSocks5}};
  for (const auto& [scheme, version] : kSchemes) {
    const std::string prefix(scheme);
    if (url.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = url.substr(prefix.size());
    if (rest.find(':') == std::string::npos) return std::nullopt;  // the port is required
    const auto address = SplitHostAndPort(rest, 0);
    if (!address) return std::nullopt;
    SocksInfo socks;
    socks.Version = version;
    socks.Host = address->Host;
    socks.Port = address->Port;
    return socks;
  }
  return std::nullopt;
}

int RunWhois(const WhoisOptions& options) {
  HostAndPort server{std::string(kDefaultWhoisServer), kDefaultWhoisPort};
  if (!options.Server.empty()) server = *SplitHostAndPort(options.Server, kDefaultWhoisPort);
  WhoisClient client(server.Host, static_cast<std::uint16_t>(server.Port));
  if (!options.Proxy.empty()) {
    client.SocksInfo = *ParseProxy(options.Proxy);
    client.SocksInfo.UserID = options.ProxyUser;
    // The password comes only from the environment, never from the command line.
    if (const char* password = std::getenv("VELMORO_PROXY_PASSWORD")) {
      client.SocksInfo.Password = password;
    }
  }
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
