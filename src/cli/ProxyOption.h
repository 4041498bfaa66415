// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "SocksInfo.h"

namespace velmoro::cli {

// --proxy and --proxy-user as whois, check and find all take them. The URL is parsed once, while
// the arguments are, so a bad one is a usage error (status 2) in every subcommand.
struct ProxyOption {
  std::optional<SocksInfo> Proxy;  // version, host and port of --proxy; nothing without it
  std::string User;

  // The proxy with the user of --proxy-user and the password of VELMORO_PROXY_PASSWORD; nothing
  // without --proxy.
  std::optional<SocksInfo> WithLogin() const;
};

// Adds --proxy, described by description, and --proxy-user to command.
void AddProxyOptions(CLI::App& command, ProxyOption& option, const std::string& description);

}  // namespace velmoro::cli
