// SPDX-License-Identifier: MIT
#include "DomainPlan.h"

#include <utility>

#include "AsciiText.h"
#include "ServerUrl.h"

namespace velmoro {

// WHOIS sources are the lower-cased host and port, with brackets when the host holds a colon:
// "::1" on 43 gives "[::1]:43"; an RDAP base that does not parse is used as it stands.
std::string Query::Source() const {
  if (Via == Protocol::Rdap) {
    const std::optional<ServerUrl> server = ParseServerUrl(Base);
    return server ? server->Key() : Base;
  }
  const bool ipv6 = Server.Host.find(':') != std::string::npos;
  std::string source = LowerAscii(Server.Host);
  if (ipv6) source = '[' + source + ']';
  return source + ':' + std::to_string(Server.Port);
}

std::string Query::PaceKey() const {
  return Via == Protocol::Rdap ? Source() : "whois://" + Source();
}

std::string Query::Url() const { return Base + "domain/" + Domain; }

// Overrides win, found with a string_view through the transparent comparator; otherwise "org"
// gives "example.org" and "io" gives "nic.io".
std::string KnownTakenName(const std::map<std::string, std::string, std::less<>>& overrides,
                           std::string_view tld) {
  if (const auto given = overrides.find(tld); given != overrides.end()) return given->second;
  if (tld == "com" || tld == "net" || tld == "org") return "example." + std::string(tld);
  return "nic." + std::string(tld);
}

// With no dot, rfind's npos plus one wraps to 0 and the whole string is returned.
std::string TldOf(const std::string& domain) { return domain.substr(domain.rfind('.') + 1); }

DomainPlan::DomainPlan(std::string domain, PlanRoutes routes)
    : domain_(std::move(domain)), routes_(std::move(routes)) {
  StartLeg(routes_.Sources == CheckSources::Whois ? Leg::Whois : Leg::Rdap);
}

// One source only, so a confirmation never falls back; Take reads confirming_ to turn a free
// answer into unknown.
DomainPlan DomainPlan::Confirmation(const Query& knownTaken, int retries) {
  PlanRoutes routes;
  routes.Retries = retries;
  routes.KnownTaken = knownTaken.Domain;
  if (knownTaken.Via == Protocol::Rdap) {
    routes.Sources = CheckSources::Rdap;
    routes.Rdap = knownTaken;
  } else {
    routes.Sources = CheckSources::Whois;
    routes.Whois = knownTaken;
  }
  DomainPlan plan(knownTaken.Domain, std::move(routes));
  plan.confirming_ = true;
  return plan;
}

const std::optional<Query>& DomainPlan::LegQuery() const {
  return leg_ == Leg::Rdap ? routes_.Rdap : routes_.Whois;
}

// Attempts and pause start over for each leg, so WHOIS gets its own retries; a leg without a query
// ends at once with its reason, which in Auto moves RDAP straight on to WHOIS.
void DomainPlan::StartLeg(Leg leg) {
  leg_ = leg;
  attempts_ = 0;
  notBefore_ = {};
  if (!LegQuery()) {
    const bool rdap = leg == Leg::Rdap;
    EndLeg(Verdict{domain_, Availability::Unknown,
                   rdap ? VerdictSource::Rdap : VerdictSource::Whois,
                   rdap ? routes_.NoRdap : routes_.NoWhois});
  }
}

// The known-taken query is copied from the one asked, keeping its server and transport and
// swapping only the domain.
DomainPlan::Step DomainPlan::Next() const {
  if (result_) return Done{*result_};
  if (unconfirmed_) {
    const Query& asked = *LegQuery();
    Query knownTaken = asked;
    knownTaken.Domain = routes_.KnownTaken;
    return Confirm{asked.Source(), TldOf(domain_), std::move(knownTaken)};
  }
  return Ask{*LegQuery(), notBefore_};
}

// With Retries 3, the first three rate-limited answers only set a pause (none given means asking
// again at once); the fourth is counted past the limit and ends as "rate limited".
void DomainPlan::Take(const Answer& answer, Clock::time_point now) {
  if (result_ || unconfirmed_ || leg_ == Leg::Finished) return;
  ++attempts_;
  if (answer.Retry && attempts_ <= routes_.Retries) {
    notBefore_ = now + answer.PauseFor.value_or(std::chrono::milliseconds::zero());
    return;
  }
  Verdict verdict = answer.Reading;
  // The verdict is about this domain and from the source asked, whatever the answer claims.
  verdict.Domain = domain_;
  verdict.Source = leg_ == Leg::Rdap ? VerdictSource::Rdap : VerdictSource::Whois;
  if (answer.Retry) {
    verdict.Kind = Availability::Unknown;
    verdict.Detail = "rate limited";
  }
  // An invalid reading counts as unknown, so in Auto it still falls back to WHOIS.
  if (verdict.Kind == Availability::Invalid) verdict.Kind = Availability::Unknown;
  if (verdict.Kind == Availability::Free) {
    if (confirming_) {
      // The known-taken name said free: the source does not know the TLD.
      verdict.Kind = Availability::Unknown;
    } else {
      unconfirmed_ = std::move(verdict);
      return;
    }
  }
  EndLeg(std::move(verdict));
}

// A refused confirmation becomes an unknown verdict of that leg, which in Auto sends RDAP on to
// WHOIS.
void DomainPlan::TakeConfirmation(const std::optional<std::string>& refusal) {
  if (!unconfirmed_) return;
  Verdict verdict = std::move(*unconfirmed_);
  unconfirmed_.reset();
  if (refusal) {
    verdict.Kind = Availability::Unknown;
    verdict.Detail = PrintableDetail(*refusal);
  }
  EndLeg(std::move(verdict));
}

// For example, WHOIS "timed out" after RDAP "rate limited" ends as "timed out (RDAP: rate
// limited)".
void DomainPlan::EndLeg(Verdict verdict) {
  const bool fallBack = leg_ == Leg::Rdap && routes_.Sources == CheckSources::Auto &&
                        verdict.Kind == Availability::Unknown;
  if (fallBack) {
    rdapUnknown_ = std::move(verdict);
    StartLeg(Leg::Whois);
    return;
  }
  if (leg_ == Leg::Whois && rdapUnknown_ && verdict.Kind == Availability::Unknown) {
    verdict.Detail = PrintableDetail(verdict.Detail + " (RDAP: " + rdapUnknown_->Detail + ")");
  }
  leg_ = Leg::Finished;
  result_ = std::move(verdict);
}

}  // namespace velmoro
