// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "AvailabilityChecker.h"
#include "FakeCheckClock.h"
#include "ScriptedHttpServer.h"
#include "TempDir.h"
#include "TestDnsServer.h"
#include "WhoisTestServer.h"

namespace velmoro {
namespace {

using namespace std::chrono_literals;
using velmoro::testing::WhoisTestServer;

HttpAnswer Reply(int status, std::string body = {}, HttpHeaders headers = {}) {
  HttpAnswer answer;
  answer.Status = status;
  answer.Body = std::move(body);
  answer.Headers = std::move(headers);
  return answer;
}
HttpAnswer Record(const std::string& ldhName) {
  return Reply(200, R"({"objectClassName":"domain","ldhName":")" + ldhName + R"("})");
}
HttpAnswer RateLimited() { return Reply(429, "slow down", {{"Retry-After", "0"}}); }
HttpAnswer Hanging() {
  HttpAnswer answer = Reply(404);
  answer.HangFor = 3s;
  return answer;
}

// Registries of the tests' own: for each domain the RDAP answers in turn (the last one repeats)
// and the WHOIS answer, or its answers in turn.
struct Registry {
  std::map<std::string, std::vector<HttpAnswer>> RdapAnswers;
  std::map<std::string, std::string> WhoisAnswers;
  std::map<std::string, std::vector<std::string>> WhoisInTurn;
  HttpAnswer OtherRdap = Reply(404);
  std::string OtherWhois = "No match for \"%\".\r\n";

  std::mutex Lock;
  std::map<std::string, int> RdapAsked;
  std::map<std::string, int> WhoisAsked;

  // Both servers know the known-taken names of com, net and org.
  Registry() {
    for (const std::string known : {"example.com", "example.net", "example.org"}) {
      RdapAnswers[known] = {Record(known)};
      WhoisAnswers[known] = "Domain Name: " + known + "\r\n";
    }
  }

  HttpAnswer AnswerRdap(const HttpRequest& request) {
    const std::string domain = request.Target.substr(request.Target.rfind('/') + 1);
    const std::lock_guard<std::mutex> guard(Lock);
    const int asked = RdapAsked[domain]++;
    const auto found = RdapAnswers.find(domain);
    if (found == RdapAnswers.end()) return OtherRdap;
    return found->second[std::min<std::size_t>(asked, found->second.size() - 1)];
  }
  std::string AnswerWhois(const std::string& query) {
    const std::lock_guard<std::mutex> guard(Lock);
    const int asked = WhoisAsked[query]++;
    if (const auto inTurn = WhoisInTurn.find(query); inTurn != WhoisInTurn.end()) {
      return inTurn->second[std::min<std::size_t>(asked, inTurn->second.size() - 1)];
    }
    const auto found = WhoisAnswers.find(query);
    if (found != WhoisAnswers.end()) return found->second;
    std::string answer = OtherWhois;
    if (const auto mark = answer.find('%'); mark != std::string::npos) {
      answer.replace(mark, 1, query);
    }
    return answer;
  }
};

class CheckerTest : public ::testing::Test {
 protected:
  CheckerTest()
      : rdap_([this](const HttpRequest& request) { return registry_.AnswerRdap(request); }),
        whois_([this](const std::string& query) { return registry_.AnswerWhois(query); }) {
    run_.Settings.Bases.UseForEveryTld(rdap_.Url() + "rdap/");
    run_.Settings.WhoisServer = WhoisServerAddress{"127.0.0.1", whois_.Port()};
    run_.Settings.Retries = 2;
    run_.Settings.Limits.Query = 500ms;
    run_.Rate = 0;
    // Pauses and slowed-down servers cost no real time; tests of real pacing take it out.
    run_.Clock = &clock_;
  }

  // The verdicts in the order they were handed over, each with the place of its name.
  std::vector<std::pair<std::size_t, Verdict>> CheckInOrderGiven(
      const std::vector<std::string>& names) {
    std::size_t next = 0;
    std::vector<std::pair<std::size_t, Verdict>> verdicts;
    CheckAvailability(
        run_,
        [&]() -> std::optional<std::string> {
          if (next == names.size()) return std::nullopt;
          return names[next++];
        },
        [&](std::size_t place, const Verdict& verdict) {
          verdicts.emplace_back(place, verdict);
          return true;
        },
        [&](const std::string& notice) { notices_.push_back(notice); });
    return verdicts;
  }
  std::vector<Verdict> Check(const std::vector<std::string>& names) {
    std::vector<Verdict> verdicts;
    for (auto& [place, verdict] : CheckInOrderGiven(names)) verdicts.push_back(std::move(verdict));
    return verdicts;
  }
  std::string RdapSource() const { return "http://127.0.0.1:" + std::to_string(rdap_.Port()); }
  std::string WhoisSource() const { return "127.0.0.1:" + std::to_string(whois_.Port()); }

  Registry registry_;
  velmoro::testing::FakeCheckClock clock_;
  ScriptedHttpServer rdap_;
  WhoisTestServer whois_;
  CheckRun run_;
  std::vector<std::string> notices_;
};

struct SourceCase {
  std::string Domain;
  std::vector<HttpAnswer> RdapAnswers;
  std::optional<std::string> WhoisAnswer;
  Availability Kind;
  VerdictSource Source;
  int RdapQueries;
};

// Free comes only from an RDAP 404 or a WHOIS "No match for" line about the name itself; every
// other answer, rate limits and silence included, is unknown or falls back to WHOIS.
TEST_F(CheckerTest, EachAnswerGivesItsVerdict) {
  using enum Availability;
  using enum VerdictSource;
  const std::string limit = "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n";
  const SourceCase cases[] = {
      {"free.com", {Reply(404)}, std::nullopt, Free, Rdap, 1},
      {"taken.com", {Record("TAKEN.COM")}, std::nullopt, Taken, Rdap, 1},
      {"retried.com", {RateLimited(), Reply(404)}, std::nullopt, Free, Rdap, 2},
      {"limited.com", {RateLimited()}, limit, Unknown, Whois, 3},
      {"outage.com",
       {Reply(503)},
       "No match for \"OUTAGE.COM\".\r\n>>> Last update\r\n",
       Free,
       Whois,
       1},
      {"slow.com", {Hanging()}, "", Unknown, Whois, 1},
      {"other.com", {Record("ELSEWHERE.COM")}, "   Domain Name: OTHER.COM\r\n", Taken, Whois, 1},
      {"garbage.com",
       {Reply(200, "<html>free!</html>")},
       "No match for \"ELSEWHERE.COM\".\r\n",
       Unknown,
       Whois,
       1},
      {"moved.com",
       {Reply(301, {}, {{"Location", "http://127.0.0.1:1/"}})},
       limit,
       Unknown,
       Whois,
       1},
      {"silent.com", {Reply(404, {}, {})}, std::nullopt, Free, Rdap, 1},
  };
  std::vector<std::string> names;
  for (const SourceCase& c : cases) {
    registry_.RdapAnswers[c.Domain] = c.RdapAnswers;
    if (c.WhoisAnswer) registry_.WhoisAnswers[c.Domain] = *c.WhoisAnswer;
    names.push_back(c.Domain);
  }
  const auto verdicts = Check(names);
  ASSERT_EQ(verdicts.size(), std::size(cases));
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    const SourceCase& c = cases[i];
    SCOPED_TRACE(c.Domain + ": " + verdicts[i].Detail);
    EXPECT_EQ(verdicts[i].Domain, c.Domain);
    EXPECT_EQ(verdicts[i].Kind, c.Kind);
    EXPECT_EQ(verdicts[i].Source, c.Source);
    EXPECT_EQ(registry_.RdapAsked[c.Domain], c.RdapQueries);
  }
}

TEST_F(CheckerTest, OneSourceGivesItsOwnVerdictAlone) {
  registry_.RdapAnswers["limited.com"] = {RateLimited()};
  registry_.WhoisAnswers["limited.com"] = "Domain Name: LIMITED.COM\r\n";

  run_.Settings.Sources = CheckSources::Rdap;
  auto verdicts = Check({"limited.com"});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].Kind, Availability::Unknown);
  EXPECT_EQ(verdicts[0].Detail, "rate limited");
  EXPECT_TRUE(whois_.Queries().empty());

  run_.Settings.Sources = CheckSources::Whois;
  verdicts = Check({"limited.com"});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].Kind, Availability::Taken);
  EXPECT_EQ(verdicts[0].Source, VerdictSource::Whois);
  EXPECT_EQ(registry_.RdapAsked["limited.com"], 3);  // only the first run asked RDAP
}

TEST_F(CheckerTest, AFailedWhoisQueryIsUnknownWithItsReasonOnOneLine) {
  std::uint16_t closedPort = 0;
  {
    const auto socket =
        velmoro::testing::BindLoopback(velmoro::testing::Loopback::IPv4, SOCK_STREAM);
    closedPort = velmoro::testing::BoundPort(socket);
  }  // closed: nothing listens there now
  run_.Settings.WhoisServer = WhoisServerAddress{"127.0.0.1", closedPort};
  run_.Settings.Sources = CheckSources::Whois;
  const auto verdicts = Check({"velmoro"});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].Kind, Availability::Unknown);
  EXPECT_EQ(verdicts[0].Detail, "Socket Error # 10061 Connection refused.");
}

TEST_F(CheckerTest, TldsWithoutAServerAreUnknownWithoutAQuery) {
  run_.Settings.Bases = RdapBases::BuiltIn();
  run_.Settings.WhoisServer.reset();
  const auto verdicts = Check({"velmoro.xyz"});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].Kind, Availability::Unknown);
  EXPECT_EQ(verdicts[0].Detail,
            "no WHOIS server known for .xyz (RDAP: no RDAP server known for .xyz)");
}

TEST_F(CheckerTest, VerdictsComeInTheOrderOfTheNames) {
  HttpAnswer late = Reply(404);
  late.HangFor = 300ms;  // answers, later than every other name
  registry_.RdapAnswers["first.com"] = {late};
  run_.Jobs = 4;
  const auto verdicts =
      Check({"first", "Second", "not a name", "bücher", "fifth.net", "-bad-", "seventh"});
  std::vector<std::string> domains;
  for (const Verdict& verdict : verdicts) domains.push_back(verdict.Domain);
  EXPECT_EQ(domains,
            (std::vector<std::string>{"first.com", "second.com", "not a name", "xn--bcher-kva.com",
                                      "fifth.net", "-bad-", "seventh.com"}));
  EXPECT_EQ(verdicts[2].Kind, Availability::Invalid);
  EXPECT_EQ(verdicts[2].Source, VerdictSource::None);
  // Invalid names are never asked about; each source is confirmed once for com and net.
  EXPECT_EQ(rdap_.Requests().size(), 5u + 2u);
}

// Every query is told as it starts and as it ends, with its server; a confirmation says so.
TEST_F(CheckerTest, EachQueryIsToldAsItStartsAndEnds) {
  registry_.RdapAnswers["odd.com"] = {Reply(500)};  // then WHOIS
  std::vector<QueryEvent> events;
  run_.Queries = [&](const QueryEvent& event) { events.push_back(event); };
  const auto verdicts = Check({"free", "odd", "taken.com"});
  ASSERT_EQ(verdicts.size(), 3u);
  std::multiset<std::string> started;
  std::set<std::uint64_t> open;
  for (const QueryEvent& event : events) {
    EXPECT_EQ(event.Server, "127.0.0.1") << event.Domain;
    if (event.What == QueryEvent::Stage::Started) {
      EXPECT_TRUE(open.insert(event.Id).second) << event.Domain;
      started.insert(event.Domain + (event.Confirmation ? " confirms" : ""));
    } else {
      EXPECT_EQ(open.erase(event.Id), 1u) << event.Domain;
    }
  }
  EXPECT_TRUE(open.empty()) << "each query ends";
  // odd.com on RDAP and then on WHOIS, and example.com once for each source that said free.
  EXPECT_EQ(started, (std::multiset<std::string>{"free.com", "odd.com", "odd.com", "taken.com",
                                                 "example.com confirms", "example.com confirms"}));
}

TEST_F(CheckerTest, JobsBoundTheQueriesAtOnce) {
  registry_.OtherRdap.HangFor = 60ms;
  run_.Jobs = 3;
  std::vector<std::string> names;
  for (int i = 0; i < 24; ++i) names.push_back("name" + std::to_string(i));
  EXPECT_EQ(Check(names).size(), 24u);
  EXPECT_LE(rdap_.MostRequestsAtOnce(), 3);
  EXPECT_GE(rdap_.MostRequestsAtOnce(), 2);  // and they do run side by side
}

// Gaps between queries to one server, retries and WHOIS queries included.
std::vector<double> GapsInMilliseconds(std::vector<std::chrono::steady_clock::time_point> times) {
  std::sort(times.begin(), times.end());
  std::vector<double> gaps;
  for (std::size_t i = 1; i < times.size(); ++i) {
    gaps.push_back(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
  }
  return gaps;
}

TEST_F(CheckerTest, RateSpacesQueriesEvenlyRetriesIncluded) {
  registry_.OtherRdap = Reply(503);  // every name goes on to WHOIS
  // Once: every 429 halves the server's rate for the rest of the run.
  registry_.RdapAnswers["name0.com"] = {RateLimited(), Reply(503)};
  run_.Clock = nullptr;
  run_.Jobs = 8;
  run_.Rate = 20;  // one query every 50 ms
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("name" + std::to_string(i));
  EXPECT_EQ(Check(names).size(), 10u);

  std::vector<std::chrono::steady_clock::time_point> rdapTimes;
  for (const HttpRequest& request : rdap_.Requests()) rdapTimes.push_back(request.Arrived);
  ASSERT_EQ(rdapTimes.size(), 11u);
  std::vector<std::chrono::steady_clock::time_point> whoisTimes;
  for (const auto& query : whois_.Queries()) whoisTimes.push_back(query.Arrived);
  ASSERT_EQ(whoisTimes.size(), 10u + 1u);  // and the confirmation of the WHOIS server for com
  for (const auto& times : {rdapTimes, whoisTimes}) {
    // A query reaches the server no earlier than its turn, 50 ms after the one before; a busy
    // machine can only delay it. So the first and the last are at least the sum of the turns
    // apart, less how late the first one came (one turn at most here).
    const std::vector<double> gaps = GapsInMilliseconds(times);
    const double span = std::accumulate(gaps.begin(), gaps.end(), 0.0);
    EXPECT_GE(span, 50.0 * static_cast<double>(gaps.size() - 1));
  }
}

TEST_F(CheckerTest, TakenVerdictsAreAnsweredFromTheCache) {
  const velmoro::testing::TempDir folder;
  VerdictCache cache(folder.File("verdicts.sqlite3"));
  run_.Cache = &cache;
  registry_.RdapAnswers["taken.com"] = {Record("TAKEN.COM")};
  registry_.RdapAnswers["free.com"] = {Reply(404)};
  registry_.RdapAnswers["unsure.com"] = {Reply(503)};
  registry_.WhoisAnswers["unsure.com"] = "";

  Check({"taken", "free", "unsure"});
  const auto second = Check({"taken", "free", "unsure"});
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].Kind, Availability::Taken);
  EXPECT_EQ(second[0].Source, VerdictSource::Cache);
  EXPECT_EQ(second[1].Source, VerdictSource::Rdap);
  EXPECT_EQ(second[2].Kind, Availability::Unknown);
  EXPECT_EQ(registry_.RdapAsked["taken.com"], 1);
  EXPECT_EQ(registry_.RdapAsked["free.com"], 2);
  EXPECT_EQ(registry_.RdapAsked["unsure.com"], 2);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(CheckerTest, AStoppedRunTakesNoMoreNames) {
  run_.Jobs = 2;
  int taken = 0;
  int written = 0;
  int takenAtTheStop = -1;
  CheckAvailability(
      run_, [&]() -> std::optional<std::string> { return "name" + std::to_string(taken++); },
      [&](const Verdict& verdict) {
        EXPECT_EQ(verdict.Domain, "name" + std::to_string(written) + ".com");
        if (++written < 3) return true;
        takenAtTheStop = taken;
        return false;
      },
      [](const std::string&) {});
  EXPECT_EQ(written, 3);
  // The source is endless: the run ends because the sink said so, and takes nothing after.
  EXPECT_EQ(taken, takenAtTheStop);
}

// A source that does not recognise its TLD's known-taken name (a wrong base, a WHOIS server of
// another registry) gives no free verdict, and the detail says why. One that says the name is not
// registered is asked once; one whose answer says nothing is asked again, once a run.
TEST_F(CheckerTest, SourcesThatDoNotKnowTheTldGiveNoFreeVerdict) {
  const struct {
    CheckSources Sources;
    HttpAnswer RdapKnown;
    std::string WhoisKnown;
    std::string Detail;  // with S for the source
    int KnownAsked;
  } cases[] = {
      {CheckSources::Rdap, Reply(404), "", "S said example.com is not registered", 1},
      {CheckSources::Rdap, Reply(503), "",
       "unconfirmed: S did not recognise example.com (HTTP 503)", 2},
      {CheckSources::Rdap, Reply(200, "<html>hello</html>"), "",
       "unconfirmed: S did not recognise example.com (not an RDAP answer)", 2},
      {CheckSources::Rdap, Reply(302, {}, {{"Location", "http://127.0.0.1:1/"}}), "",
       "unconfirmed: S did not recognise example.com (redirected (HTTP 302))", 2},
      {CheckSources::Rdap, Reply(429, {}, {{"Retry-After", "0"}}), "",
       "unconfirmed: S did not recognise example.com (rate limited)", 2},
      {CheckSources::Whois,
       {},
       "No match for \"EXAMPLE.COM\".\r\n",
       "S said example.com is not registered",
       1},
      {CheckSources::Whois,
       {},
       "",
       "unconfirmed: S did not recognise example.com (empty answer)",
       2},
      {CheckSources::Whois,
       {},
       "Queries are limited: try again later\r\n",
       "unconfirmed: S did not recognise example.com (rate limited: Queries are limited: try "
       "again later)",
       2},
  };
  for (const auto& c : cases) {
    const bool rdap = c.Sources == CheckSources::Rdap;
    std::string detail = c.Detail;
    detail.replace(detail.find('S'), 1, rdap ? RdapSource() : WhoisSource());
    SCOPED_TRACE(detail);
    run_.Settings.Sources = c.Sources;
    registry_.RdapAnswers["example.com"] = {c.RdapKnown};
    registry_.WhoisAnswers["example.com"] = c.WhoisKnown;
    registry_.RdapAsked.clear();
    registry_.WhoisAsked.clear();
    const auto verdicts = Check({"one", "two", "three"});
    ASSERT_EQ(verdicts.size(), 3u);
    for (const Verdict& verdict : verdicts) {
      EXPECT_EQ(verdict.Kind, Availability::Unknown);
      EXPECT_EQ(verdict.Source, rdap ? VerdictSource::Rdap : VerdictSource::Whois);
      EXPECT_EQ(verdict.Detail, detail);
    }
    const int retries = c.RdapKnown.Status == 429 ? run_.Settings.Retries + 1 : 1;
    EXPECT_EQ(rdap ? registry_.RdapAsked["example.com"] : registry_.WhoisAsked["example.com"],
              c.KnownAsked * (rdap ? retries : 1));
  }
}

// A source that recognises the known-taken name once and then says it is not registered (one that
// answers "not registered" for everything after a while) contradicts itself: from then on none of
// its free verdicts counts, those waiting to be handed over included, the known-taken name is never
// free, and the cache forgets the confirmation.
TEST_F(CheckerTest, ASourceThatContradictsItselfLosesItsConfirmation) {
  const velmoro::testing::TempDir folder;
  VerdictCache cache(folder.File("verdicts.sqlite3"));
  run_.Cache = &cache;
  registry_.WhoisAnswers["slow.com"] = "Domain Name: SLOW.COM\r\n";
  run_.Settings.Limits.Query = 5s;
  for (const bool rdap : {true, false}) {
    HttpAnswer slow = rdap ? Record("slow.com") : Reply(503);
    slow.HangFor = 1s;  // holds back the verdicts after it
    registry_.RdapAnswers["slow.com"] = {slow};
    const std::string source = rdap ? RdapSource() : WhoisSource();
    SCOPED_TRACE(source);
    // WHOIS: every name goes on to it, RDAP giving no verdict.
    run_.Settings.Sources = rdap ? CheckSources::Rdap : CheckSources::Auto;
    registry_.OtherRdap = rdap ? Reply(404) : Reply(503);
    registry_.RdapAnswers["example.com"] =
        rdap ? std::vector{Record("example.com"), Reply(404)} : std::vector{Reply(503)};
    registry_.WhoisInTurn["example.com"] = {"Domain Name: EXAMPLE.COM\r\n",
                                            "No match for \"EXAMPLE.COM\".\r\n"};
    const std::string said = source + " said example.com is not registered";
    const auto expectFree = [](const Verdict& verdict, bool free) {
      EXPECT_EQ(verdict.Kind, free ? Availability::Free : Availability::Unknown) << verdict.Domain;
    };

    // One at a time: velmoro.com is confirmed and handed over before example.com is asked.
    registry_.RdapAsked.clear();
    registry_.WhoisAsked.clear();
    run_.Jobs = 1;
    auto verdicts = Check({"velmoro", "example", "later"});
    ASSERT_EQ(verdicts.size(), 3u);
    expectFree(verdicts[0], true);
    for (std::size_t i = 1; i < 3; ++i) {
      expectFree(verdicts[i], false);
      EXPECT_NE(verdicts[i].Detail.find(said), std::string::npos) << verdicts[i].Detail;
    }
    EXPECT_FALSE(cache.IsConfirmed(source, "com", "example.com", VerdictCache::Clock::now()));

    // Two at a time: first.com is confirmed, then waits behind slow.com while example.com, taken
    // only once first.com is done, is asked. (Without the cache, which knows slow.com by now.)
    registry_.RdapAsked.clear();
    registry_.WhoisAsked.clear();
    run_.Jobs = 2;
    run_.Cache = nullptr;
    verdicts = Check({"slow", "first", "example", "last"});
    run_.Cache = &cache;
    ASSERT_EQ(verdicts.size(), 4u);
    EXPECT_EQ(verdicts[0].Kind, Availability::Taken);
    for (std::size_t i = 1; i < 4; ++i) {
      expectFree(verdicts[i], false);
      EXPECT_NE(verdicts[i].Detail.find(said), std::string::npos) << verdicts[i].Detail;
    }
  }
}

TEST_F(CheckerTest, ASourceIsConfirmedOncePerTldAndRememberedForADay) {
  const velmoro::testing::TempDir folder;
  VerdictCache cache(folder.File("verdicts.sqlite3"));
  run_.Cache = &cache;
  run_.Settings.Sources = CheckSources::Rdap;
  const std::vector<std::string> names{"a.com", "b.com", "c.net", "d.org", "e.com", "f.net"};
  for (int pass = 0; pass < 2; ++pass) {
    const auto verdicts = Check(names);
    ASSERT_EQ(verdicts.size(), names.size());
    for (const Verdict& verdict : verdicts) EXPECT_EQ(verdict.Kind, Availability::Free);
    for (const std::string known : {"example.com", "example.net", "example.org"}) {
      EXPECT_EQ(registry_.RdapAsked[known], 1) << known << ", pass " << pass;
    }
  }
  run_.Cache = nullptr;  // without a cache, for the run only
  Check(names);
  Check(names);
  EXPECT_EQ(registry_.RdapAsked["example.com"], 3);
  EXPECT_TRUE(notices_.empty());
}

// The network transport, noting when on the scheduler's clock each query went out.
class TimedTransport : public Transport {
 public:
  using Log = std::vector<std::pair<long long, std::string>>;  // milliseconds, domain
  TimedTransport(const CheckSettings& settings, velmoro::testing::FakeCheckClock& clock,
                 std::mutex& lock, Log& log)
      : network_(MakeNetworkTransport(settings)), clock_(clock), lock_(lock), log_(log) {}
  Answer Ask(const Query& query, std::stop_token stop) override {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      log_.emplace_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                            clock_.Now() - velmoro::testing::FakeCheckClock::kStart)
                            .count(),
                        query.Domain);
    }
    return network_->Ask(query, std::move(stop));
  }

 private:
  std::unique_ptr<Transport> network_;
  velmoro::testing::FakeCheckClock& clock_;
  std::mutex& lock_;
  Log& log_;
};

// A clock of the test's own for a run, and when on it each query went out.
struct QueryTimes {
  velmoro::testing::FakeCheckClock Clock;
  std::mutex Lock;
  TimedTransport::Log Asked;

  void Use(CheckRun& run) {
    run.Clock = &Clock;
    run.Transports = [this, &run] {
      return std::make_unique<TimedTransport>(run.Settings, Clock, Lock, Asked);
    };
  }
};

// On the scheduler's own clock, so a busy machine changes nothing: a 429 pauses every query to
// that server for its Retry-After, given in seconds or as an HTTP date (at most 30 s), and halves
// the server's rate from 10 to 5 a second.
TEST_F(CheckerTest, A429PausesEveryQueryToThatServerAndSlowsIt) {
  const auto inAMinute = [] {
    const std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() +
                                                                  std::chrono::seconds(60));
    std::tm day{};
    ::gmtime_r(&when, &day);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &day);
    return std::string(text);
  };
  const struct {
    std::string RetryAfter;
    long long PauseMs;
  } cases[] = {{"1", 1000}, {inAMinute(), 30000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.RetryAfter);
    QueryTimes times;
    times.Use(run_);
    run_.Settings.Sources = CheckSources::Rdap;
    run_.Jobs = 2;
    run_.Rate = 10;
    registry_.RdapAsked.clear();
    registry_.RdapAnswers["a.com"] = {Reply(429, {}, {{"Retry-After", c.RetryAfter}}),
                                      Record("a.com")};
    for (const std::string name : {"b.com", "c.com"}) registry_.RdapAnswers[name] = {Record(name)};
    const auto verdicts = Check({"a", "b", "c"});
    ASSERT_EQ(verdicts.size(), 3u);
    for (const Verdict& verdict : verdicts) EXPECT_EQ(verdict.Kind, Availability::Taken);
    // a.com's 429 came before b.com could go: a query waits for its answer on this clock.
    const long long p = c.PauseMs;
    EXPECT_EQ(
        times.Asked,
        (TimedTransport::Log{{0, "a.com"}, {p, "a.com"}, {p + 200, "b.com"}, {p + 400, "c.com"}}));
  }
}

// Pacing, pauses and confirmations go by the server, however its URL is spelt.
TEST_F(CheckerTest, OneServerUnderTwoSpellingsKeepsOnePace) {
  QueryTimes times;
  times.Use(run_);
  const std::string port = std::to_string(rdap_.Port());
  run_.Settings.Bases = RdapBases();
  run_.Settings.Bases.AddBootstrap(R"({"services": [[["com"], ["http://127.0.0.1:)" + port +
                                   R"(/rdap/"]], [["net"], ["HTTP://127.0.0.1:)" + port +
                                   R"(/other/"]]]})");
  run_.Settings.Sources = CheckSources::Rdap;
  run_.Rate = 2;
  for (const std::string name : {"a.com", "b.net", "c.com", "d.net"}) {
    registry_.RdapAnswers[name] = {Record(name)};
  }
  const auto verdicts = Check({"a.com", "b.net", "c.com", "d.net"});
  ASSERT_EQ(verdicts.size(), 4u);
  for (const Verdict& verdict : verdicts) EXPECT_EQ(verdict.Kind, Availability::Taken);
  EXPECT_EQ(times.Asked,
            (TimedTransport::Log{{0, "a.com"}, {500, "b.net"}, {1000, "c.com"}, {1500, "d.net"}}));
}

// Without a hold on the order, each verdict comes as soon as it is known, with its name's place.
TEST_F(CheckerTest, VerdictsAsKnownComeAtOnceWithTheirPlace) {
  HttpAnswer late = Reply(404);
  late.HangFor = 300ms;
  registry_.RdapAnswers["first.com"] = {late};
  run_.Jobs = 4;
  run_.Order = VerdictOrder::AsKnown;
  const auto verdicts = CheckInOrderGiven({"first", "second", "third"});
  ASSERT_EQ(verdicts.size(), 3u);
  EXPECT_EQ(verdicts.back().first, 0u);
  EXPECT_EQ(verdicts.back().second.Domain, "first.com");
  EXPECT_EQ(verdicts.back().second.Kind, Availability::Free);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(
        verdicts[i].second.Domain,
        std::vector<std::string>({"first.com", "second.com", "third.com"})[verdicts[i].first]);
  }
}

// A name that cannot be looked up, or whose lookup gets no answer in time, is said to be so; names
// are looked up through the run's DNS servers, for RDAP as for WHOIS.
TEST_F(CheckerTest, AFailedLookupNamesItsHost) {
  velmoro::testing::TestDnsServer dns(
      std::vector<velmoro::testing::DnsHost>{{"registry.test", {"127.0.0.1"}, {}}});
  velmoro::testing::TestDnsServer silent({}, velmoro::testing::TestDnsServer::Mode::Silent);
  run_.Settings.Limits.Connect = 300ms;
  const std::string rdapPort = std::to_string(rdap_.Port());
  const struct {
    CheckSources Sources;
    std::string Host;
    const velmoro::testing::TestDnsServer& Dns;
    std::string Detail;  // empty: taken
  } cases[] = {
      {CheckSources::Rdap, "registry.test", dns, ""},
      {CheckSources::Whois, "registry.test", dns, ""},
      {CheckSources::Rdap, "missing.test", dns, "could not look up missing.test"},
      {CheckSources::Whois, "missing.test", dns, "could not look up missing.test"},
      {CheckSources::Rdap, "registry.test", silent, "could not look up registry.test"},
      {CheckSources::Whois, "registry.test", silent, "could not look up registry.test"},
  };
  registry_.RdapAnswers["taken.com"] = {Record("taken.com")};
  registry_.WhoisAnswers["taken.com"] = "Domain Name: TAKEN.COM\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Host + (c.Sources == CheckSources::Rdap ? " rdap" : " whois"));
    run_.Settings.Sources = c.Sources;
    run_.Settings.Resolver = {{c.Dns.Address()}};
    run_.Settings.Bases.UseForEveryTld("http://" + c.Host + ":" + rdapPort + "/rdap/");
    run_.Settings.WhoisServer = WhoisServerAddress{c.Host, whois_.Port()};
    const auto verdicts = Check({"taken"});
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].Kind, c.Detail.empty() ? Availability::Taken : Availability::Unknown);
    if (!c.Detail.empty()) {
      EXPECT_EQ(verdicts[0].Detail, c.Detail);
    }
  }
}

// A WHOIS server that takes connections into its backlog and never answers.
struct SilentWhois {
  velmoro::FileDescriptor Socket =
      velmoro::testing::BindLoopback(velmoro::testing::Loopback::IPv4, SOCK_STREAM);
  SilentWhois() { ::listen(Socket.Get(), 64); }
  std::uint16_t Port() const { return velmoro::testing::BoundPort(Socket); }
};

// However the queries hang or wait, a stop ends the run within moments: well under the servers'
// Retry-After of 30 s and their silence of a minute.
TEST_F(CheckerTest, EveryStopEndsTheRunAtOnce) {
  enum class Server { Asks30sPause, NeverAnswers, SilentWhois, RdapLookup, WhoisLookup };
  enum class Cause { StopFromAnotherThread, SinkSaysStop };
  const struct {
    Server Kind;
    Cause By;
  } cases[] = {
      {Server::Asks30sPause, Cause::StopFromAnotherThread},
      {Server::Asks30sPause, Cause::SinkSaysStop},
      {Server::NeverAnswers, Cause::StopFromAnotherThread},
      {Server::NeverAnswers, Cause::SinkSaysStop},
      {Server::SilentWhois, Cause::StopFromAnotherThread},
      // Name lookups that never answer: the connect limit of 20 s would end them.
      {Server::RdapLookup, Cause::StopFromAnotherThread},
      {Server::RdapLookup, Cause::SinkSaysStop},
      {Server::WhoisLookup, Cause::StopFromAnotherThread},
  };
  SilentWhois silent;
  velmoro::testing::TestDnsServer silentDns({}, velmoro::testing::TestDnsServer::Mode::Silent);
  run_.Clock = nullptr;
  run_.Settings.Limits.Query = 60s;
  run_.Jobs = 4;
  registry_.RdapAnswers["taken.com"] = {Record("taken.com")};
  registry_.RdapAnswers["taken.net"] = {Record("taken.net")};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind) * 10 + static_cast<int>(c.By));
    registry_.OtherRdap =
        c.Kind == Server::Asks30sPause ? Reply(429, {}, {{"Retry-After", "30"}}) : Reply(404);
    registry_.OtherRdap.HangFor = c.Kind == Server::NeverAnswers ? 60s : 0ms;
    const bool whois = c.Kind == Server::SilentWhois || c.Kind == Server::WhoisLookup;
    run_.Settings.Sources = whois ? CheckSources::Whois : CheckSources::Rdap;
    run_.Settings.WhoisServer = WhoisServerAddress{
        c.Kind == Server::WhoisLookup ? "whois.test" : "127.0.0.1", silent.Port()};
    run_.Settings.Resolver = {{silentDns.Address()}};
    // taken.com, which a stop by the sink waits for, is asked on the loopback server.
    const bool rdapLookup = c.Kind == Server::RdapLookup;
    if (rdapLookup) {
      RdapBases bases;
      bases.AddBootstrap(R"({"services": [[["com"], ["https://rdap.test/"]], [["net"], [")" +
                         rdap_.Url() + R"(rdap/"]]]})");
      run_.Settings.Bases = bases;
    } else {
      run_.Settings.Bases.UseForEveryTld(rdap_.Url() + "rdap/");
    }
    std::stop_source stop;
    run_.Stop = stop.get_token();
    const bool bySink = c.By == Cause::SinkSaysStop;
    std::vector<std::string> names{"one", "two", "three", "four", "five"};
    if (rdapLookup) {
      for (std::string& name : names) name += ".com";
    }
    if (bySink) names.insert(names.begin(), rdapLookup ? "taken.net" : "taken");
    std::atomic<bool> ended{false};
    std::chrono::steady_clock::time_point stopped{};
    std::thread running([&] {
      std::size_t next = 0;
      CheckAvailability(
          run_,
          [&]() -> std::optional<std::string> {
            if (next == names.size()) return std::nullopt;
            return names[next++];
          },
          [&](const Verdict&) {
            stopped = std::chrono::steady_clock::now();
            return !bySink;
          },
          [](const std::string&) {});
      ended = true;
    });
    if (!bySink) {
      std::this_thread::sleep_for(300ms);  // every query under way or waiting
      EXPECT_FALSE(ended);
      stopped = std::chrono::steady_clock::now();
      stop.request_stop();
    }
    running.join();
    // Generous for a busy machine, and far below every wait above.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 5s);
  }
}

}  // namespace
}  // namespace velmoro
