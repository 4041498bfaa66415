// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmoro {

// The server an http(s) URL names, as libcurl reads the URL.
struct ServerUrl {
  // Lower case: "https".
  std::string Scheme;
  // Lower case ASCII (a name beyond ASCII in its IDNA form); an IPv6 address in brackets.
  std::string Host;
  // The scheme's default when the URL gives none.
  int Port = 0;
  // A user or a password before the host, even an empty one.
  bool HasLogin = false;

  // "https://rdap.verisign.com:443": the server however the URL spells it, so that pacing,
  // pauses and confirmations are the same for every spelling.
  std::string Key() const;
  // The host as a name lookup takes it: an IPv6 address without its brackets.
  std::string LookupName() const;
};

// Nothing when url is not an absolute URL with a host.
std::optional<ServerUrl> ParseServerUrl(std::string_view url);

}  // namespace velmoro
