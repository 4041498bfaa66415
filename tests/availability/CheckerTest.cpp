// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
// and the WHOIS answer.
struct Registry {
  std::map<std::string, std::vector<HttpAnswer>> RdapAnswers;
  std::map<std::string, std::string> WhoisAnswers;
  HttpAnswer OtherRdap = Reply(404);
  std::string OtherWhois = "No match for \"%\".\r\n";

  std::mutex Lock;
  std::map<std::string, int> RdapAsked;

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

  std::vector<Verdict> Check(const std::vector<std::string>& names) {
    std::size_t next = 0;
    std::vector<Verdict> verdicts;
    CheckAvailability(
        run_,
        [&]() -> std::optional<std::string> {
          if (next == names.size()) return std::nullopt;
          return names[next++];
        },
        [&](const Verdict& verdict) {
          verdicts.push_back(verdict);
          return true;
        },
        [&](const std::string& notice) { notices_.push_back(notice); });
    return verdicts;
  }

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
// another registry) gives no free verdict; it is asked twice, once a run.
TEST_F(CheckerTest, SourcesThatDoNotKnowTheTldGiveNoFreeVerdict) {
  registry_.RdapAnswers.erase("example.com");   // 404, as for every name
  registry_.WhoisAnswers.erase("example.com");  // No match, as for every name
  const std::string rdapSource = rdap_.Url() + "rdap/";
  const std::string whoisSource = "127.0.0.1:" + std::to_string(whois_.Port());
  const struct {
    CheckSources Sources;
    VerdictSource Source;
    std::string Detail;
  } cases[] = {
      {CheckSources::Rdap, VerdictSource::Rdap,
       "unconfirmed: " + rdapSource + " did not recognise example.com"},
      {CheckSources::Whois, VerdictSource::Whois,
       "unconfirmed: " + whoisSource + " did not recognise example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Detail);
    run_.Settings.Sources = c.Sources;
    const std::size_t whoisBefore = whois_.Queries().size();
    registry_.RdapAsked.clear();
    const auto verdicts = Check({"one", "two", "three"});
    ASSERT_EQ(verdicts.size(), 3u);
    for (const Verdict& verdict : verdicts) {
      EXPECT_EQ(verdict.Kind, Availability::Unknown);
      EXPECT_EQ(verdict.Source, c.Source);
      EXPECT_EQ(verdict.Detail, c.Detail);
    }
    std::size_t knownAsked = 0;
    if (c.Sources == CheckSources::Rdap) {
      knownAsked = registry_.RdapAsked["example.com"];
    } else {
      const auto queries = whois_.Queries();
      knownAsked = std::count_if(queries.begin() + whoisBefore, queries.end(),
                                 [](const auto& query) { return query.Text == "example.com"; });
    }
    EXPECT_EQ(knownAsked, 2u);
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

TEST_F(CheckerTest, A429PausesEveryQueryToThatServerAndSlowsIt) {
  run_.Clock = nullptr;  // timestamps at the server, in real time
  run_.Settings.Sources = CheckSources::Rdap;
  run_.Jobs = 2;
  run_.Rate = 10;
  registry_.RdapAnswers["a.com"] = {Reply(429, {}, {{"Retry-After", "1"}}), Record("a.com")};
  for (const std::string name : {"b.com", "c.com"}) registry_.RdapAnswers[name] = {Record(name)};
  const auto verdicts = Check({"a", "b", "c"});
  ASSERT_EQ(verdicts.size(), 3u);
  for (const Verdict& verdict : verdicts) EXPECT_EQ(verdict.Kind, Availability::Taken);
  std::vector<std::chrono::steady_clock::time_point> times;
  for (const HttpRequest& request : rdap_.Requests()) times.push_back(request.Arrived);
  ASSERT_EQ(times.size(), 4u);
  std::sort(times.begin(), times.end());
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[0], 950ms) << "query " << i << " within the pause";
  }
  for (std::size_t i = 2; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 180ms) << "query " << i << " at more than half the rate";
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
  enum class Server { Asks30sPause, NeverAnswers, SilentWhois };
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
  };
  SilentWhois silent;
  run_.Clock = nullptr;
  run_.Settings.Limits.Query = 60s;
  run_.Jobs = 4;
  registry_.RdapAnswers["taken.com"] = {Record("taken.com")};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind) * 10 + static_cast<int>(c.By));
    registry_.OtherRdap =
        c.Kind == Server::Asks30sPause ? Reply(429, {}, {{"Retry-After", "30"}}) : Reply(404);
    registry_.OtherRdap.HangFor = c.Kind == Server::NeverAnswers ? 60s : 0ms;
    run_.Settings.Sources =
        c.Kind == Server::SilentWhois ? CheckSources::Whois : CheckSources::Rdap;
    run_.Settings.WhoisServer = WhoisServerAddress{"127.0.0.1", silent.Port()};
    std::stop_source stop;
    run_.Stop = stop.get_token();
    const bool bySink = c.By == Cause::SinkSaysStop;
    std::vector<std::string> names{"one", "two", "three", "four", "five"};
    if (bySink) names.insert(names.begin(), "taken");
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
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1500ms);
  }
}

}  // namespace
}  // namespace velmoro
