// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "CheckSettings.h"
#include "Transport.h"
#include "Verdict.h"

namespace velmoro {

// Where one domain can be asked, as the settings and the RDAP bases say.
struct PlanRoutes {
  CheckSources Sources = CheckSources::Auto;
  // How often a query answered with a rate limit is asked again.
  int Retries = 3;
  // RDAP: the query, or why there is none ("no RDAP server known for .xyz").
  std::optional<Query> Rdap;
  std::string NoRdap;
  std::optional<Query> Whois;
  std::string NoWhois;
  // The known-taken name of the domain's TLD.
  std::string KnownTaken;
};

// The steps to a verdict for one domain, without any input or output: it says what to ask next and
// not before when, or that a source must be confirmed, or the verdict. The scheduler does the
// asking and the waiting and hands back what came.
//
// A free verdict from a source counts only once that source has recognised the known-taken name
// of the domain's TLD; until the scheduler says so (TakeConfirmation), the plan holds it back.
class DomainPlan {
 public:
  using Clock = std::chrono::steady_clock;

  // Ask Next, not before NotBefore.
  struct Ask {
    Query Next;
    Clock::time_point NotBefore;
  };
  // The free verdict of Source waits for Source to recognise KnownTaken (a query to ask through
  // the same transport) of the TLD.
  struct Confirm {
    std::string Source;
    std::string Tld;
    Query KnownTaken;
  };
  struct Done {
    Verdict Result;
  };
  using Step = std::variant<Ask, Confirm, Done>;

  DomainPlan(std::string domain, PlanRoutes routes);
  // A plan that asks the known-taken query alone to confirm its source: Done is Taken when it
  // did, Unknown otherwise, never Free.
  static DomainPlan Confirmation(const Query& knownTaken, int retries);

  Step Next() const;
  // The answer to the last Ask, arriving at now.
  void Take(const Answer& answer, Clock::time_point now);
  // Whether the source of the last Confirm recognised its known-taken name: nothing when it did,
  // otherwise the detail of the unknown verdict its free one becomes ("unconfirmed: ...").
  void TakeConfirmation(const std::optional<std::string>& refusal);

 private:
  enum class Leg { Rdap, Whois, Finished };

  void StartLeg(Leg leg);
  // The verdict of the current leg: the domain's verdict, or on to WHOIS.
  void EndLeg(Verdict verdict);
  const std::optional<Query>& LegQuery() const;

  std::string domain_;
  PlanRoutes routes_;
  bool confirming_ = false;
  Leg leg_ = Leg::Finished;
  int attempts_ = 0;
  Clock::time_point notBefore_{};
  // A free verdict waiting for its source's confirmation.
  std::optional<Verdict> unconfirmed_;
  // RDAP's unknown verdict, told beside WHOIS's when both fail.
  std::optional<Verdict> rdapUnknown_;
  std::optional<Verdict> result_;
};

// The last label of a valid domain.
std::string TldOf(const std::string& domain);

}  // namespace velmoro
