// SPDX-License-Identifier: MIT
// The plan of one domain as a table of answers and steps, and the scheduler's pacing on a clock
// that does not wait, with a scripted transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "AvailabilityChecker.h"
#include "DomainPlan.h"
#include "FakeCheckClock.h"

namespace velmoro {
namespace {

using namespace std::chrono_literals;
using enum Availability;
using enum VerdictSource;

// Said builds an Answer whose verdict always names velmoro.com, with no pause and no retry asked.
// ScriptedTransport overwrites that domain with the queried one, so the same helper serves the
// pacing test.
Answer Said(Availability kind, VerdictSource source, std::string detail) {
  return Answer{Verdict{"velmoro.com", kind, source, std::move(detail)}, std::nullopt, false};
}
// A rate-limited answer is Unknown from RDAP, with Retry set and PauseFor holding the wait. The
// table shows the plan's next Ask carrying NotBefore = start + pause: RateLimited(2s) then appears
// as "R@2000".
Answer RateLimited(std::chrono::milliseconds pause) {
  Answer answer = Said(Unknown, Rdap, "rate limited");
  answer.PauseFor = pause;
  answer.Retry = true;
  return answer;
}

// The scheduler's word on a confirmation: nothing when the source recognised its known-taken name,
// otherwise the detail its free verdict becomes.
using Confirmation = std::optional<std::string>;
// The empty optional is the "recognised" word, meaning the source answered correctly for its
// known-taken name.
const Confirmation kRecognised;
// The plan takes this text as the detail of its Unknown verdict. In "unconfirmed everywhere", the
// WHOIS detail comes first and the RDAP one is appended in parentheses.
Confirmation Refused(const std::string& source) {
  return "unconfirmed: " + source + " did not recognise example.com (HTTP 404)";
}

// An answer to the step before, or the scheduler's word on a confirmation.
using Event = std::variant<Answer, Confirmation>;

// One row of the plan table: the routes (sources, and whether an RDAP server is known), the events
// fed in order, the expected step string, and the final verdict.
struct PlanCase {
  std::string Name;
  CheckSources Sources;
  bool KnowsRdap;
  std::vector<Event> Events;
  // R and W: ask RDAP or WHOIS (@MS: not before MS after the start), C: confirm, =: done.
  std::string Steps;
  Availability Kind;
  VerdictSource Source;
  std::string Detail;
};

PlanRoutes RoutesFor(CheckSources sources, bool knowsRdap) {
  PlanRoutes routes;
  routes.Sources = sources;
  routes.Retries = 2;
  routes.KnownTaken = "example.com";
  if (knowsRdap) {
    routes.Rdap = Query{Protocol::Rdap, "velmoro.com", "https://rdap.test/", {}};
  } else {
    routes.NoRdap = "no RDAP server known for .com";
  }
  routes.Whois = Query{Protocol::Whois, "velmoro.com", {}, {"127.0.0.1", 43}};
  return routes;
}

TEST(DomainPlan, EachRunOfAnswersGivesItsSteps) {
  const Answer free = Said(Free, Rdap, "HTTP 404");
  const Answer taken = Said(Taken, Rdap, "HTTP 200");
  const Answer whoisFree = Said(Free, Whois, "no match");
  const Answer whoisSilent = Said(Unknown, Whois, "empty answer");
  const PlanCase cases[] = {
      {"confirmed free",
       CheckSources::Auto,
       true,
       {free, kRecognised},
       "R C =",
       Free,
       Rdap,
       "HTTP 404"},
      {"taken needs no confirmation",
       CheckSources::Auto,
       true,
       {taken},
       "R =",
       Taken,
       Rdap,
       "HTTP 200"},
      {"unconfirmed RDAP, confirmed WHOIS",
       CheckSources::Auto,
       true,
       {free, Refused("rdap"), whoisFree, kRecognised},
       "R C W C =",
       Free,
       Whois,
       "no match"},
      {"unconfirmed everywhere",
       CheckSources::Auto,
       true,
       {free, Refused("rdap"), whoisFree, Refused("whois")},
       "R C W C =",
       Unknown,
       Whois,
       "unconfirmed: whois did not recognise example.com (HTTP 404) (RDAP: unconfirmed: rdap did "
       "not recognise example.com (HTTP 404))"},
      {"unconfirmed RDAP alone",
       CheckSources::Rdap,
       true,
       {free, Refused("rdap")},
       "R C =",
       Unknown,
       Rdap,
       "unconfirmed: rdap did not recognise example.com (HTTP 404)"},
      {"retry after the pause",
       CheckSources::Rdap,
       true,
       {RateLimited(2s), free, kRecognised},
       "R R@2000 C =",
       Free,
       Rdap,
       "HTTP 404"},
      {"rate limited to the end",
       CheckSources::Rdap,
       true,
       {RateLimited(1s), RateLimited(0s), RateLimited(1s)},
       "R R@1000 R =",
       Unknown,
       Rdap,
       "rate limited"},
      {"RDAP unknown, WHOIS silent",
       CheckSources::Auto,
       true,
       {Said(Unknown, Rdap, "HTTP 503"), whoisSilent},
       "R W =",
       Unknown,
       Whois,
       "empty answer (RDAP: HTTP 503)"},
      {"no RDAP server",
       CheckSources::Auto,
       false,
       {whoisFree, kRecognised},
       "W C =",
       Free,
       Whois,
       "no match"},
      {"WHOIS alone, unconfirmed",
       CheckSources::Whois,
       true,
       {whoisFree, Confirmation("127.0.0.1:43 said example.com is not registered")},
       "W C =",
       Unknown,
       Whois,
       "127.0.0.1:43 said example.com is not registered"},
  };
  // Every answer is taken at this fixed time, so NotBefore - start is exactly the pause. For
  // example, a 1s pause prints "@1000", and a 0s pause prints nothing.
  const auto start = DomainPlan::Clock::time_point(1h);
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DomainPlan plan("velmoro.com", RoutesFor(c.Sources, c.KnowsRdap));
    std::string steps;
    std::size_t next = 0;
    // The guard caps a case at 20 steps, so a plan that never reaches Done fails instead of
    // looping forever.
    for (int guard = 0; guard < 20; ++guard) {
      const DomainPlan::Step step = plan.Next();
      if (!steps.empty()) steps += ' ';
      if (const auto* done = std::get_if<DomainPlan::Done>(&step)) {
        steps += '=';
        EXPECT_EQ(done->Result.Domain, "velmoro.com");
        EXPECT_EQ(done->Result.Kind, c.Kind);
        EXPECT_EQ(done->Result.Source, c.Source);
        EXPECT_EQ(done->Result.Detail, c.Detail);
        break;
      }
      // Each Ask or Confirm consumes one scripted event. Running out means the plan asked for more
      // than the case expected, and the ASSERT ends the whole test.
      ASSERT_LT(next, c.Events.size()) << steps;
      if (const auto* ask = std::get_if<DomainPlan::Ask>(&step)) {
        steps += ask->Next.Via == Protocol::Rdap ? 'R' : 'W';
        // "@ms" is written only when the plan delays the query. In "rate limited to the end" the
        // third R has no suffix because its pause was 0s.
        if (ask->NotBefore > start) {
          steps += "@" + std::to_string((ask->NotBefore - start) / 1ms);
        }
        // If the scripted event is a Confirmation where the plan asked a query, std::get throws
        // and the test fails.
        plan.Take(std::get<Answer>(c.Events[next++]), start);
      } else {
        // A confirmation must name the TLD com and the known-taken example.com. Its Source must
        // equal the one its query reports, so RDAP and WHOIS confirmations stay apart.
        const auto& confirm = std::get<DomainPlan::Confirm>(step);
        steps += 'C';
        EXPECT_EQ(confirm.Tld, "com");
        EXPECT_EQ(confirm.KnownTaken.Domain, "example.com");
        EXPECT_EQ(confirm.KnownTaken.Source(), confirm.Source);
        plan.TakeConfirmation(std::get<Confirmation>(c.Events[next++]));
      }
    }
    EXPECT_EQ(steps, c.Steps);
    // Besides the steps, every scripted event must have been used, so extra events in a row are
    // caught too.
    EXPECT_EQ(next, c.Events.size());
  }
}

// A confirmation plan queries the known-taken name itself with 1 retry. Only a Taken answer stays
// Taken; Free and Unknown both end as Unknown.
TEST(DomainPlan, AConfirmationIsTakenOrUnknownNeverFree) {
  const Query known{Protocol::Rdap, "example.com", "https://rdap.test/", {}};
  for (const Availability said : {Free, Taken, Unknown}) {
    DomainPlan plan = DomainPlan::Confirmation(known, 1);
    ASSERT_TRUE(std::holds_alternative<DomainPlan::Ask>(plan.Next()));
    plan.Take(Said(said, Rdap, "HTTP"), {});
    const DomainPlan::Step step = plan.Next();
    const auto* done = std::get_if<DomainPlan::Done>(&step);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->Result.Kind, said == Taken ? Taken : Unknown);
  }
}

// Answers every query at once from a script, noting when (on the fake clock) each was asked.
class ScriptedTransport : public Transport {
 public:
  using Script = std::function<Answer(const Query&, int asked)>;
  // One Log is shared by every transport the run creates, so the mutex guards both members. Asked
  // records the fake-clock seconds and the domain of each query. Count records how many times each
  // domain was asked before.
  struct Log {
    std::mutex Lock;
    std::vector<std::pair<double, std::string>> Asked;  // seconds, domain
    std::map<std::string, int> Count;
  };
  ScriptedTransport(testing::FakeCheckClock& clock, Log& log, const Script& script)
      : clock_(clock), log_(log), script_(script) {}

  // The time and count are recorded under the lock, and the script runs outside it. asked is
  // zero-based, so LimitedTimes 1 means a 429 only on the first query for that domain.
  Answer Ask(const Query& query, std::stop_token) override {
    int asked = 0;
    {
      const std::lock_guard<std::mutex> guard(log_.Lock);
      log_.Asked.emplace_back(clock_.Seconds(clock_.Now()), query.Domain);
      asked = log_.Count[query.Domain]++;
    }
    Answer answer = script_(query, asked);
    answer.Reading.Domain = query.Domain;
    return answer;
  }

 private:
  testing::FakeCheckClock& clock_;
  Log& log_;
  // Only a reference is held, so the Script object must outlive every transport. In the test it
  // lives for the whole case.
  const Script& script_;
};

// One pacing scenario: Rate in queries per second (0 meaning no limit), Jobs in parallel, and
// which name gets how many 429s with what pause.
struct PaceCase {
  std::string Name;
  double Rate;
  int Jobs;
  // The domain that gets a 429 and how often, with its pause.
  std::string Limited;
  int LimitedTimes;
  std::chrono::milliseconds Pause;
  std::vector<std::string> Names;
  // Seconds and domain of every query in order.
  std::vector<std::pair<double, std::string>> Asked;
};

// Every answer is taken (no confirmation needed) unless the script says 429.
TEST(Scheduler, PacesPausesAndSlowsEachServer) {
  // Worked expectations. At rate 2 the queries are 0.5s apart. With rate 4, a 3s pause stops every
  // name until 3, and the halved rate then spaces them 0.5s. With no limit, five queries at 0 make
  // 2.5/s, so 0.4s. At rate 1 the gaps grow 2s, 4s, then stay at 4s.
  const PaceCase cases[] = {
      {"evenly spaced",
       2,
       4,
       "",
       0,
       0ms,
       {"a", "b", "c", "d"},
       {{0, "a.com"}, {0.5, "b.com"}, {1, "c.com"}, {1.5, "d.com"}}},
      {"a 429 pauses every name and halves the rate",
       4,
       4,
       "a.com",
       1,
       3s,
       {"a", "b", "c", "d"},
       {{0, "a.com"}, {3, "a.com"}, {3.5, "b.com"}, {4, "c.com"}, {4.5, "d.com"}}},
      {"without a limit, half of the last second's queries",
       0,
       1,
       "e.com",
       1,
       0ms,
       {"a", "b", "c", "d", "e", "f"},
       {{0, "a.com"},
        {0, "b.com"},
        {0, "c.com"},
        {0, "d.com"},
        {0, "e.com"},
        {0.4, "e.com"},
        {0.8, "f.com"}}},
      {"never slower than one query every 4 s",
       1,
       1,
       "a.com",
       3,
       0ms,
       {"a", "b"},
       {{0, "a.com"}, {2, "a.com"}, {6, "a.com"}, {10, "a.com"}, {14, "b.com"}}},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::FakeCheckClock clock;
    ScriptedTransport::Log log;
    // The script captures c by reference and decides per domain and per attempt. Every non-limited
    // query is Taken, so no confirmation step occurs.
    const ScriptedTransport::Script script = [&c](const Query& query, int asked) {
      if (query.Domain == c.Limited && asked < c.LimitedTimes) return RateLimited(c.Pause);
      return Said(Taken, Rdap, "HTTP 200");
    };
    CheckRun run;
    run.Settings.Sources = CheckSources::Rdap;
    // Three retries let the last case survive its three 429s on a.com and still end Taken.
    run.Settings.Retries = 3;
    run.Rate = c.Rate;
    run.Jobs = c.Jobs;
    run.Clock = &clock;
    // The factory may be called more than once, and every transport it makes shares the one clock,
    // log and script.
    run.Transports = [&] { return std::make_unique<ScriptedTransport>(clock, log, script); };
    std::size_t next = 0;
    std::vector<std::string> verdicts;
    // Names are handed out in order, with nullopt once all are used. Verdicts are recorded, and
    // the third callback is ignored.
    CheckAvailability(
        run,
        [&]() -> std::optional<std::string> {
          if (next == c.Names.size()) return std::nullopt;
          return c.Names[next++];
        },
        [&](const Verdict& verdict) {
          // Names are given bare, but the expected log shows them queried as .com names.
          verdicts.push_back(verdict.Domain + " " + std::string(AvailabilityText(verdict.Kind)));
          return true;
        },
        [](const std::string&) {});
    ASSERT_EQ(verdicts.size(), c.Names.size());
    for (const std::string& verdict : verdicts) EXPECT_TRUE(verdict.ends_with(" taken")) << verdict;
    // Queries from parallel jobs may be logged in any order. Sorting by (seconds, domain) makes
    // the comparison deterministic, with equal times ordered by name.
    std::sort(log.Asked.begin(), log.Asked.end());
    EXPECT_EQ(log.Asked, c.Asked);
  }
}

}  // namespace
}  // namespace velmoro
