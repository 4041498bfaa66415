// SPDX-License-Identifier: MIT
#include "ProxyOption.h"

#include <utility>

#include "ServerAddress.h"
#include "SystemFile.h"

namespace velmoro::cli {

std::optional<SocksInfo> ProxyOption::WithLogin() const {
  if (!Proxy) return std::nullopt;
  // This is a copy, so the parsed --proxy that the option holds never gains a user or password.
  SocksInfo proxy = *Proxy;
  proxy.UserID = User;
  // Never from the command line, where other users could read it.
  if (auto password = platform::EnvironmentValue("VELMORO_PROXY_PASSWORD")) {
    // Without the variable, Password keeps the value that Proxy holds.
    proxy.Password = std::move(*password);
  }
  return proxy;
}

void AddProxyOptions(CLI::App& command, ProxyOption& option, const std::string& description) {
  command
      .add_option_function<std::string>(
          "--proxy", [&option](const std::string& url) { option.Proxy = ParseProxy(url); },
          description)
      ->check([](const std::string& url) {
        // CLI11 runs this check before the function above, so a bad URL is a usage error and Proxy
        // is only set from a URL that parses; an empty string means the URL is accepted.
        return ParseProxy(url) ? std::string() : "expected socks4://, socks4a:// or socks5://";
      });
  command.add_option("--proxy-user", option.User,
                     "User for the proxy (SOCKS 5 password: VELMORO_PROXY_PASSWORD)");
}

}  // namespace velmoro::cli
