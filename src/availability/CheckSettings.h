// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "HttpSession.h"
#include "RdapBases.h"
#include "Resolver.h"
#include "SocksInfo.h"
#include "WhoisClient.h"

namespace velmoro {

// Which services a verdict may come from: RDAP, then WHOIS when RDAP gives no answer; or one.
enum class CheckSources { Auto, Rdap, Whois };

struct WhoisServerAddress {
  std::string Host;
  std::uint16_t Port = 43;
};

// IANA's list of every TLD's RDAP service.
inline constexpr std::string_view kIanaRdapBootstrap = "https://data.iana.org/rdap/dns.json";

struct CheckSettings {
  CheckSources Sources = CheckSources::Auto;
  RdapBases Bases = RdapBases::BuiltIn();
  // A bootstrap file to fetch (http or https) the first time a TLD has no base in Bases; empty
  // for none.
  std::string BootstrapUrl;
  // Where the fetched bootstrap is kept and reused for a day; empty to keep no copy on disk.
  std::string BootstrapCopy;
  // Asked for every TLD when set; otherwise .com and .net go to the registry's WHOIS server and
  // other TLDs have none.
  std::optional<WhoisServerAddress> WhoisServer;
  // For RDAP and WHOIS alike.
  SocksInfo Proxy;
  // How often a rate-limited RDAP query is asked again.
  int Retries = 3;
  // For every query, RDAP and WHOIS alike.
  NetworkLimits Limits = RdapLimits();
  ResolverSettings Resolver;
  // Known-taken names by TLD, replacing the defaults of KnownTakenName.
  std::map<std::string, std::string, std::less<>> KnownTaken;
};

// The name of tld that is certainly registered, asked to confirm that a source knows the TLD:
// the one given in overrides, else example.com, example.net and example.org (held by IANA) for
// those TLDs and nic.TLD (kept by each registry for itself) for every other.
std::string KnownTakenName(const std::map<std::string, std::string, std::less<>>& overrides,
                           std::string_view tld);

}  // namespace velmoro
