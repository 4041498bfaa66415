// SPDX-License-Identifier: MIT
// DomainPlan under any run of answers and confirmations. The first byte picks the sources, the
// routes and the retries; each further byte answers the plan's next step: for a query, a verdict of
// any kind (free included) from either reader, a rate limit or a pause; for a confirmation,
// whether the source recognised its known-taken name. The promise: no path gives free unless a
// source of the verdict's kind was confirmed, and a confirmation's own plan never gives free.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "DomainPlan.h"

namespace {

using velmoro::Availability;
using velmoro::DomainPlan;
using velmoro::Protocol;

void Check(bool promise) {
  if (!promise) std::abort();
}

velmoro::Answer AnswerFrom(std::uint8_t byte) {
  constexpr Availability kKinds[] = {Availability::Free, Availability::Taken, Availability::Unknown,
                                     Availability::Invalid};
  velmoro::Answer answer;
  answer.Reading.Domain = (byte & 0x80) != 0 ? "other.com" : "velmoro.com";
  answer.Reading.Kind = kKinds[byte % 4];
  answer.Reading.Source =
      (byte & 0x04) != 0 ? velmoro::VerdictSource::Whois : velmoro::VerdictSource::Rdap;
  answer.Reading.Detail = "said";
  if ((byte & 0x08) != 0) answer.PauseFor = std::chrono::milliseconds((byte >> 4) * 100);
  answer.Retry = (byte & 0x10) != 0;
  return answer;
}

velmoro::PlanRoutes RoutesFrom(std::uint8_t byte) {
  constexpr velmoro::CheckSources kSources[] = {
      velmoro::CheckSources::Auto, velmoro::CheckSources::Rdap, velmoro::CheckSources::Whois,
      velmoro::CheckSources::Auto};
  velmoro::PlanRoutes routes;
  routes.Sources = kSources[byte % 4];
  routes.Retries = (byte >> 2) % 4;
  routes.KnownTaken = "example.com";
  if ((byte & 0x10) == 0) {
    routes.Rdap = velmoro::Query{Protocol::Rdap, "velmoro.com", "https://rdap.test/", {}};
  } else {
    routes.NoRdap = "no RDAP server known for .com";
  }
  if ((byte & 0x20) == 0) {
    routes.Whois = velmoro::Query{Protocol::Whois, "velmoro.com", {}, {"127.0.0.1", 43}};
  } else {
    routes.NoWhois = "no WHOIS server known for .com";
  }
  return routes;
}

void Follow(DomainPlan plan, bool confirming, const std::uint8_t* data, std::size_t size) {
  std::set<Protocol> confirmed;
  std::size_t next = 0;
  const auto now = DomainPlan::Clock::time_point(std::chrono::hours(1));
  // Each step either ends the plan or uses a byte; past the input, answers repeat its last byte.
  for (int steps = 0; steps < 1000; ++steps) {
    const std::uint8_t byte = size == 0 ? 0 : data[std::min(next, size - 1)];
    ++next;
    const DomainPlan::Step step = plan.Next();
    if (const auto* done = std::get_if<DomainPlan::Done>(&step)) {
      const velmoro::Verdict& verdict = done->Result;
      Check(verdict.Domain == (confirming ? "example.com" : "velmoro.com"));
      if (verdict.Kind == Availability::Free) {
        Check(!confirming);
        const Protocol via =
            verdict.Source == velmoro::VerdictSource::Rdap ? Protocol::Rdap : Protocol::Whois;
        Check(confirmed.contains(via));
      }
      Check(verdict.Kind != Availability::Invalid);
      return;
    }
    if (std::holds_alternative<DomainPlan::Ask>(step)) {
      plan.Take(AnswerFrom(byte), now);
    } else {
      const auto& confirm = std::get<DomainPlan::Confirm>(step);
      Check(!confirming);
      Check(confirm.KnownTaken.Domain == "example.com" &&
            confirm.KnownTaken.Source() == confirm.Source);
      const bool recognised = (byte & 1) != 0;
      if (recognised) confirmed.insert(confirm.KnownTaken.Via);
      plan.TakeConfirmation(recognised ? std::nullopt : std::optional<std::string>("unconfirmed"));
    }
  }
  std::abort();  // a plan must end
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Follow(DomainPlan("velmoro.com", RoutesFrom(data[0])), false, data + 1, size - 1);
  const velmoro::Query known{(data[0] & 0x40) != 0 ? Protocol::Whois : Protocol::Rdap,
                             "example.com",
                             "https://rdap.test/",
                             {"127.0.0.1", 43}};
  Follow(DomainPlan::Confirmation(known, data[0] % 4), true, data + 1, size - 1);
  return 0;
}
