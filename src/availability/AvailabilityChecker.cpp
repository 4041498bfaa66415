// SPDX-License-Identifier: MIT
#include "AvailabilityChecker.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "DomainName.h"
#include "DomainPlan.h"
#include "RdapDirectory.h"
#include "ServerPace.h"
#include "ServerUrl.h"
#include "WhoisServer.h"

namespace velmoro {
namespace {

using TimePoint = CheckClock::TimePoint;

// How far verdicts may run ahead of the first one still unknown: a name whose server hangs holds
// back the output, and this bounds what waits behind it.
constexpr std::size_t kMostWaiting = 4096;
// A confirmation that fails is asked once more before its source's free verdicts become unknown.
constexpr int kConfirmationAttempts = 2;

class SteadyClock : public CheckClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
            std::optional<TimePoint> until, bool, const std::function<bool()>& woken) override {
    if (until) {
      wake.wait_until(lock, *until, woken);
    } else {
      wake.wait(lock, woken);
    }
  }
};

// The host a query goes to, without scheme, login or port.
std::string ServerShown(const Query& query) {
  if (query.Via == Protocol::Whois) return query.Server.Host;
  const std::optional<ServerUrl> server = ParseServerUrl(query.Base);
  return server ? server->Host : query.Base;
}

// What the scheduler and the workers hand each other, under one lock.
struct Mailbox {
  std::mutex Lock;
  std::condition_variable ToWorkers;
  std::condition_variable ToScheduler;
  std::deque<std::pair<std::uint64_t, Query>> Queries;
  std::vector<std::pair<std::uint64_t, Answer>> Answers;
  bool Closing = false;
};

// The threads that run queries, one transport each. They never wait for time, only for work:
// every pause is the scheduler's.
class Workers {
 public:
  Workers(Mailbox& mail, const TransportMaker& make, int count, std::stop_token stop)
      : mail_(mail) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this, &make, stop] { Work(make, stop); });
  }
  // The run's stop has been requested by now, so queries in flight end within moments.
  ~Workers() {
    {
      const std::lock_guard<std::mutex> guard(mail_.Lock);
      mail_.Closing = true;
    }
    mail_.ToWorkers.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

 private:
  void Work(const TransportMaker& make, const std::stop_token& stop) {
    std::unique_ptr<Transport> transport;
    std::string trouble;
    try {
      transport = make();
    } catch (const std::exception& error) {
      trouble = error.what();
    }
    for (;;) {
      std::pair<std::uint64_t, Query> job;
      {
        std::unique_lock<std::mutex> guard(mail_.Lock);
        mail_.ToWorkers.wait(guard, [this] { return mail_.Closing || !mail_.Queries.empty(); });
        if (mail_.Closing) return;
        job = std::move(mail_.Queries.front());
        mail_.Queries.pop_front();
      }
      const Query& query = job.second;
      Answer answer;
      answer.Reading =
          Verdict{query.Domain, Availability::Unknown,
                  query.Via == Protocol::Rdap ? VerdictSource::Rdap : VerdictSource::Whois,
                  PrintableDetail(trouble)};
      if (transport) {
        try {
          answer = transport->Ask(query, stop);
        } catch (const std::exception& error) {
          answer.Reading.Detail = PrintableDetail(error.what());
        }
      }
      {
        const std::lock_guard<std::mutex> guard(mail_.Lock);
        mail_.Answers.emplace_back(job.first, std::move(answer));
      }
      mail_.ToScheduler.notify_one();
    }
  }

  Mailbox& mail_;
  std::vector<std::thread> threads_;
};

// The cache as the run uses it: after its first failure it is said once and no longer used.
class CacheInUse {
 public:
  CacheInUse(VerdictCache* cache, const NoticeSink& notice) : cache_(cache), notice_(notice) {}

  std::optional<Verdict> FindTaken(const std::string& domain) {
    return Use<std::optional<Verdict>>(
        [&] { return cache_->FindTaken(domain, VerdictCache::Clock::now()); }, std::nullopt);
  }
  void Keep(const Verdict& verdict) {
    if (verdict.Kind != Availability::Taken) return;
    Use<bool>(
        [&] {
          cache_->Keep(verdict, VerdictCache::Clock::now());
          return true;
        },
        false);
  }
  bool IsConfirmed(const std::string& source, const std::string& tld, const std::string& name) {
    return Use<bool>(
        [&] { return cache_->IsConfirmed(source, tld, name, VerdictCache::Clock::now()); }, false);
  }
  void KeepConfirmation(const std::string& source, const std::string& tld,
                        const std::string& name) {
    Use<bool>(
        [&] {
          cache_->KeepConfirmation(source, tld, name, VerdictCache::Clock::now());
          return true;
        },
        false);
  }
  void ForgetConfirmation(const std::string& source, const std::string& tld,
                          const std::string& name) {
    Use<bool>(
        [&] {
          cache_->ForgetConfirmation(source, tld, name);
          return true;
        },
        false);
  }

 private:
  template <typename Result, typename Action>
  Result Use(const Action& action, Result otherwise) {
    if (!cache_) return otherwise;
    try {
      return action();
    } catch (const CacheError& error) {
      notice_(std::string(error.what()) + "; going on without the cache");
      cache_ = nullptr;
      return otherwise;
    }
  }

  VerdictCache* cache_;
  const NoticeSink& notice_;
};

// Owns every decision of a run that is about time and order: which query goes out when (pacing,
// pauses, retries), which source must be confirmed first, the order of the verdicts, and stopping.
// Runs on the caller's thread; the workers only ask.
class Scheduler {
 public:
  Scheduler(CheckRun& run, const NameSource& next, const IndexedVerdictSink& sink,
            const NoticeSink& notice)
      : run_(run),
        next_(next),
        sink_(sink),
        notice_(notice),
        clock_(run.Clock != nullptr ? *run.Clock : SteadyCheckClock()),
        jobs_(static_cast<std::size_t>(std::max(run.Jobs, 1))),
        cache_(run.Cache, notice),
        directory_(run.Settings),
        forwardStop_(run.Stop, [this] { stop_.request_stop(); }),
        wakeOnStop_(stop_.get_token(), [this] {
          const std::lock_guard<std::mutex> guard(mail_.Lock);
          mail_.ToScheduler.notify_all();
        }) {
    const TransportMaker make =
        run.Transports
            ? run.Transports
            : TransportMaker([&settings = run.Settings] { return MakeNetworkTransport(settings); });
    make_ = make;
    workers_ = std::make_unique<Workers>(mail_, make_, static_cast<int>(jobs_), stop_.get_token());
  }
  ~Scheduler() {
    stop_.request_stop();
    workers_.reset();
  }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Run() {
    const std::stop_token stop = stop_.get_token();
    for (;;) {
      TakeNames();
      if (stop.stop_requested() || !HandOver()) return;
      if (sourceEnded_ && written_ == taken_) return;
      const std::optional<TimePoint> wakeAt = Dispatch(clock_.Now());

      std::vector<std::pair<std::uint64_t, Answer>> answers;
      {
        std::unique_lock<std::mutex> guard(mail_.Lock);
        const auto woken = [&] { return stop.stop_requested() || !mail_.Answers.empty(); };
        if (!woken()) clock_.Wait(guard, mail_.ToScheduler, wakeAt, inFlight_ == 0, woken);
        answers = std::exchange(mail_.Answers, {});
      }
      if (stop.stop_requested()) return;
      const TimePoint now = clock_.Now();
      for (auto& [id, answer] : answers) {
        --inFlight_;
        Received(id, answer, now);
      }
    }
  }

 private:
  enum class JobState { Ready, Asking, Parked };
  struct Job {
    Job(DomainPlan plan, std::optional<std::size_t> output, std::string pair = {})
        : Plan(std::move(plan)), Output(output), Pair(std::move(pair)) {}

    DomainPlan Plan;
    // Its place among the verdicts; nothing for a confirmation.
    std::optional<std::size_t> Output;
    // A confirmation: the source and TLD it confirms.
    std::string Pair;
    JobState State = JobState::Ready;
    TimePoint AskedAt{};
    std::string PaceKey;
    // The query last sent.
    Query Asked;
    // The source and TLD whose confirmation let its free verdict through.
    std::string ConfirmedBy;
  };
  // Refused: the known-taken name got no verdict that recognised it. Contradicted: the source said
  // it is not registered; nothing confirms it again in this run.
  enum class PairState { Asking, Confirmed, Refused, Contradicted };
  struct Confirmation {
    PairState State = PairState::Asking;
    int Attempts = 0;
    DomainPlan::Confirm Asked;
    // Jobs whose free verdict waits for it.
    std::vector<std::uint64_t> Waiting;
    // The detail of the unknown verdicts that free ones become when it is not confirmed.
    std::string Refusal;
  };

  void TakeNames() {
    while (!sourceEnded_ && activeNames_ < jobs_ && taken_ - written_ < kMostWaiting &&
           !stop_.stop_requested()) {
      const std::optional<std::string> name = next_();
      if (!name) {
        sourceEnded_ = true;
        break;
      }
      const std::size_t index = taken_++;
      NameReading reading = DomainToCheck(*name, run_.Tld);
      const std::optional<std::string>& domain = reading.Domain;
      if (!domain) {
        ready_.emplace(index, Verdict{PrintableDetail(*name), Availability::Invalid,
                                      VerdictSource::None, std::move(reading.Invalid)});
      } else if (auto cached = cache_.FindTaken(*domain)) {
        ready_.emplace(index, std::move(*cached));
      } else {
        const std::uint64_t id = nextId_++;
        plans_.emplace(id, Job{DomainPlan(*domain, RoutesFor(*domain)), index});
        ++activeNames_;
        Advance(id);
      }
    }
  }

  PlanRoutes RoutesFor(const std::string& domain) {
    const CheckSettings& settings = run_.Settings;
    const std::string tld = TldOf(domain);
    PlanRoutes routes;
    routes.Sources = settings.Sources;
    routes.Retries = settings.Retries;
    routes.KnownTaken = KnownTakenName(settings.KnownTaken, tld);
    if (settings.Sources != CheckSources::Whois) {
      if (auto base = directory_.BaseFor(tld, stop_.get_token(), notice_)) {
        routes.Rdap = Query{Protocol::Rdap, domain, std::move(*base), {}};
      } else {
        routes.NoRdap = "no RDAP server known for ." + tld;
      }
    }
    if (settings.Sources != CheckSources::Rdap) {
      if (settings.WhoisServer) {
        routes.Whois = Query{Protocol::Whois, domain, {}, *settings.WhoisServer};
      } else if (tld == "com" || tld == "net") {
        routes.Whois = Query{
            Protocol::Whois, domain, {}, {std::string(kDefaultWhoisServer), kDefaultWhoisPort}};
      } else {
        routes.NoWhois = "no WHOIS server known for ." + tld;
      }
    }
    return routes;
  }

  // Follows a job's plan until it has to wait for an answer or a confirmation, or is done.
  void Advance(std::uint64_t id) {
    for (;;) {
      Job& job = plans_.at(id);
      const DomainPlan::Step step = job.Plan.Next();
      if (const auto* done = std::get_if<DomainPlan::Done>(&step)) {
        Finish(id, done->Result);
        return;
      }
      if (std::holds_alternative<DomainPlan::Ask>(step)) {
        job.State = JobState::Ready;
        return;
      }
      const auto& confirm = std::get<DomainPlan::Confirm>(step);
      const std::string pair = confirm.Source + '\n' + confirm.Tld;
      auto found = confirmations_.find(pair);
      if (found == confirmations_.end()) {
        Confirmation fresh;
        fresh.Asked = confirm;
        if (cache_.IsConfirmed(confirm.Source, confirm.Tld, confirm.KnownTaken.Domain)) {
          fresh.State = PairState::Confirmed;
        }
        found = confirmations_.emplace(pair, std::move(fresh)).first;
        if (found->second.State == PairState::Asking) AskConfirmation(pair);
      }
      Confirmation& confirmation = found->second;
      if (confirmation.State == PairState::Asking) {
        confirmation.Waiting.push_back(id);
        job.State = JobState::Parked;
        return;
      }
      TakeConfirmation(job, pair, confirmation);
    }
  }

  void TakeConfirmation(Job& job, const std::string& pair, const Confirmation& confirmation) {
    if (confirmation.State == PairState::Confirmed) {
      job.ConfirmedBy = pair;
      job.Plan.TakeConfirmation(std::nullopt);
    } else {
      job.Plan.TakeConfirmation(confirmation.Refusal);
    }
  }

  void AskConfirmation(const std::string& pair) {
    Confirmation& confirmation = confirmations_.at(pair);
    ++confirmation.Attempts;
    const std::uint64_t id = nextId_++;
    plans_.emplace(
        id, Job{DomainPlan::Confirmation(confirmation.Asked.KnownTaken, run_.Settings.Retries),
                std::nullopt, pair});
    Advance(id);
  }

  void Finish(std::uint64_t id, const Verdict& verdict) {
    const auto found = plans_.find(id);
    const std::optional<std::size_t> output = found->second.Output;
    const std::string pair = found->second.Pair;
    const std::string confirmedBy = found->second.ConfirmedBy;
    plans_.erase(found);
    if (output) {
      cache_.Keep(verdict);
      if (verdict.Kind == Availability::Free) freeFrom_.emplace(*output, confirmedBy);
      ready_.emplace(*output, verdict);
      --activeNames_;
    } else {
      Confirmed(pair, verdict);
    }
  }

  // The end of a confirmation's plan: the known-taken name's verdict.
  void Confirmed(const std::string& pair, const Verdict& known) {
    Confirmation& confirmation = confirmations_.at(pair);
    if (confirmation.State != PairState::Asking) return;  // contradicted meanwhile
    const bool recognised = known.Kind == Availability::Taken;
    if (!recognised && confirmation.Attempts < kConfirmationAttempts) {
      AskConfirmation(pair);
      return;
    }
    const DomainPlan::Confirm& asked = confirmation.Asked;
    if (recognised) {
      confirmation.State = PairState::Confirmed;
      cache_.KeepConfirmation(asked.Source, asked.Tld, asked.KnownTaken.Domain);
    } else {
      confirmation.State = PairState::Refused;
      confirmation.Refusal = "unconfirmed: " + asked.Source + " did not recognise " +
                             asked.KnownTaken.Domain + " (" + known.Detail + ")";
    }
    LetWaitingGo(pair);
  }

  // The source said that the known-taken name of tld is not registered: whatever it said of
  // other names of tld in this run cannot be trusted to mean free.
  void Contradicted(const std::string& source, const std::string& tld, const std::string& known) {
    const std::string pair = source + '\n' + tld;
    Confirmation& confirmation = confirmations_[pair];
    if (confirmation.State == PairState::Contradicted) return;
    confirmation.State = PairState::Contradicted;
    confirmation.Refusal = source + " said " + known + " is not registered";
    cache_.ForgetConfirmation(source, tld, known);
    for (auto from = freeFrom_.begin(); from != freeFrom_.end();) {
      if (from->second != pair) {
        ++from;
        continue;
      }
      Verdict& verdict = ready_.at(from->first);
      verdict.Kind = Availability::Unknown;
      verdict.Detail = PrintableDetail(confirmation.Refusal);
      from = freeFrom_.erase(from);
    }
    LetWaitingGo(pair);
  }

  void LetWaitingGo(const std::string& pair) {
    for (const std::uint64_t waiting : std::exchange(confirmations_.at(pair).Waiting, {})) {
      TakeConfirmation(plans_.at(waiting), pair, confirmations_.at(pair));
      Advance(waiting);
    }
  }

  // Sends every job whose time has come to the workers, confirmations first (names wait for
  // them); the earliest moment a job still waiting may go.
  std::optional<TimePoint> Dispatch(TimePoint now) {
    std::optional<TimePoint> earliest;
    std::vector<std::pair<std::uint64_t, Query>> sending;
    for (const bool confirmations : {true, false}) {
      for (auto& [id, job] : plans_) {
        if (job.State != JobState::Ready || job.Output.has_value() == confirmations) continue;
        DomainPlan::Ask ask = std::get<DomainPlan::Ask>(job.Plan.Next());
        const std::string key = ask.Next.PaceKey();
        ServerPace& pace = PaceOf(key);
        const TimePoint when = std::max(ask.NotBefore, pace.ReadyAt());
        if (when > now) {
          earliest = earliest ? std::min(*earliest, when) : when;
        } else if (inFlight_ < jobs_) {
          pace.Book(now);
          job.State = JobState::Asking;
          job.AskedAt = now;
          job.PaceKey = key;
          job.Asked = ask.Next;
          ++inFlight_;
          if (run_.Queries) {
            const QueryEvent& asked =
                asked_[id] = {QueryEvent::Stage::Started, nextQuery_++, ask.Next.Domain,
                              ServerShown(ask.Next), !job.Output.has_value()};
            run_.Queries(asked);
          }
          sending.emplace_back(id, std::move(ask.Next));
        }
      }
    }
    if (!sending.empty()) {
      {
        const std::lock_guard<std::mutex> guard(mail_.Lock);
        for (auto& query : sending) mail_.Queries.push_back(std::move(query));
      }
      mail_.ToWorkers.notify_all();
    }
    return earliest;
  }

  void Received(std::uint64_t id, const Answer& answer, TimePoint now) {
    Job& job = plans_.at(id);
    if (const auto asked = asked_.find(id); asked != asked_.end()) {
      asked->second.What = QueryEvent::Stage::Ended;
      run_.Queries(asked->second);
      asked_.erase(asked);
    }
    if (answer.PauseFor) PaceOf(job.PaceKey).SlowDown(now, job.AskedAt, *answer.PauseFor);
    if (answer.Reading.Kind == Availability::Free && !answer.Retry) {
      const std::string tld = TldOf(job.Asked.Domain);
      const std::string known = KnownTakenName(run_.Settings.KnownTaken, tld);
      if (job.Asked.Domain == known) Contradicted(job.Asked.Source(), tld, known);
    }
    job.Plan.Take(answer, now);
    Advance(id);
  }

  ServerPace& PaceOf(const std::string& key) {
    return paces_.try_emplace(key, run_.Rate).first->second;
  }

  // Hands over the verdicts that are next in the run's order; false when the sink says stop.
  bool HandOver() {
    const bool asKnown = run_.Order == VerdictOrder::AsKnown;
    for (auto found = asKnown ? ready_.begin() : ready_.find(written_); found != ready_.end();
         found = asKnown ? ready_.begin() : ready_.find(written_)) {
      const bool more = sink_(found->first, found->second);
      freeFrom_.erase(found->first);
      ready_.erase(found);
      ++written_;
      if (!more) return false;
    }
    return true;
  }

  CheckRun& run_;
  const NameSource& next_;
  const IndexedVerdictSink& sink_;
  const NoticeSink& notice_;
  CheckClock& clock_;
  const std::size_t jobs_;
  CacheInUse cache_;
  RdapDirectory directory_;

  std::map<std::uint64_t, Job> plans_;
  std::map<std::string, Confirmation> confirmations_;
  std::map<std::string, ServerPace> paces_;
  std::map<std::size_t, Verdict> ready_;
  // The confirmed source and TLD of each free verdict in ready_.
  std::map<std::size_t, std::string> freeFrom_;
  std::uint64_t nextId_ = 0;
  // The query each job has under way, for run_.Queries.
  std::map<std::uint64_t, QueryEvent> asked_;
  std::uint64_t nextQuery_ = 0;
  std::size_t taken_ = 0;        // names taken from the source
  std::size_t written_ = 0;      // verdicts handed to the sink
  std::size_t activeNames_ = 0;  // names with a plan under way
  std::size_t inFlight_ = 0;     // queries with the workers
  bool sourceEnded_ = false;

  Mailbox mail_;
  std::stop_source stop_;
  std::stop_callback<std::function<void()>> forwardStop_;
  std::stop_callback<std::function<void()>> wakeOnStop_;
  TransportMaker make_;
  std::unique_ptr<Workers> workers_;
};

}  // namespace

CheckClock& SteadyCheckClock() {
  static SteadyClock clock;
  return clock;
}

void CheckAvailability(CheckRun& run, const NameSource& next, const IndexedVerdictSink& sink,
                       const NoticeSink& notice) {
  Scheduler scheduler(run, next, sink, notice);
  scheduler.Run();
}

void CheckAvailability(CheckRun& run, const NameSource& next, const VerdictSink& sink,
                       const NoticeSink& notice) {
  const IndexedVerdictSink indexed = [&sink](std::size_t, const Verdict& verdict) {
    return sink(verdict);
  };
  CheckAvailability(run, next, indexed, notice);
}

}  // namespace velmoro
