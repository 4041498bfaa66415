// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HttpSession.h"
#include "QueryPacer.h"
#include "RdapBases.h"
#include "Resolver.h"
#include "SocksInfo.h"
#include "Verdict.h"
#include "WhoisClient.h"

namespace velmoro {

// Which services a verdict may come from: RDAP, then WHOIS when RDAP gives no answer; or one.
enum class CheckSources { Auto, Rdap, Whois };

struct WhoisServerAddress {
  std::string Host;
  std::uint16_t Port = 43;
};

struct CheckSettings {
  CheckSources Sources = CheckSources::Auto;
  RdapBases Bases = RdapBases::BuiltIn();
  // Asked for every TLD when set; otherwise .com and .net go to the registry's WHOIS server and
  // other TLDs have none.
  std::optional<WhoisServerAddress> WhoisServer;
  // For RDAP and WHOIS alike.
  SocksInfo Proxy;
  // How often a rate-limited RDAP query is asked again.
  int Retries = 3;
  WhoisLimits Whois{.AnswerBytes = kVerdictAnswerBytes};
  HttpLimits Http;
  ResolverSettings Resolver;
};

// Finds the verdict for one domain. One checker per thread (it keeps an HTTP connection); the
// pacer is shared, so every query of every checker keeps to the rate.
class DomainChecker {
 public:
  DomainChecker(const CheckSettings& settings, QueryPacer& pacer);

  // domain is valid, lower case ASCII. Never throws for a failed query: that is an unknown
  // verdict with the reason.
  Verdict Check(const std::string& domain);

 private:
  Verdict AskRdap(const std::string& domain);
  Verdict AskWhois(const std::string& domain);

  const CheckSettings& settings_;
  QueryPacer& pacer_;
  HttpSession http_;
};

}  // namespace velmoro
