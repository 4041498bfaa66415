// SPDX-License-Identifier: MIT
#include "AvailabilityChecker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "DomainName.h"

namespace velmoro {
namespace {

// How far verdicts may run ahead of the first one still unknown: a name whose server hangs holds
// back the output, and this bounds what waits behind it.
constexpr std::size_t kMostWaiting = 4096;

struct Job {
  std::size_t Index;
  std::string Domain;
};

// The threads that ask the servers. Jobs go in through Add, verdicts come out through
// TakeFinished; the destructor lets running queries end and joins every thread.
class Workers {
 public:
  Workers(const CheckSettings& settings, QueryPacer& pacer, int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, &settings, &pacer] { Work(settings, pacer); });
    }
  }
  ~Workers() {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      closing_ = true;
      jobs_.clear();
    }
    jobAdded_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void Add(Job job) {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      jobs_.push_back(std::move(job));
    }
    jobAdded_.notify_one();
  }

  // Waits until at least one verdict is in, then takes every verdict that is.
  std::map<std::size_t, Verdict> TakeFinished() {
    std::unique_lock<std::mutex> guard(lock_);
    jobDone_.wait(guard, [this] { return !finished_.empty(); });
    return std::exchange(finished_, {});
  }

 private:
  void Work(const CheckSettings& settings, QueryPacer& pacer) {
    std::unique_ptr<DomainChecker> checker;
    std::string trouble;
    try {
      checker = std::make_unique<DomainChecker>(settings, pacer);
    } catch (const std::exception& error) {
      trouble = error.what();
    }
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> guard(lock_);
        jobAdded_.wait(guard, [this] { return closing_ || !jobs_.empty(); });
        if (closing_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Verdict verdict{job.Domain, Availability::Unknown, VerdictSource::None, trouble};
      if (checker) {
        try {
          verdict = checker->Check(job.Domain);
        } catch (const std::exception& error) {
          verdict.Detail = PrintableDetail(error.what());
        }
      }
      {
        const std::lock_guard<std::mutex> guard(lock_);
        finished_.emplace(job.Index, std::move(verdict));
      }
      jobDone_.notify_one();
    }
  }

  std::mutex lock_;
  std::condition_variable jobAdded_;
  std::condition_variable jobDone_;
  std::deque<Job> jobs_;
  std::map<std::size_t, Verdict> finished_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

// The cache as the run uses it: after its first failure it is said once and no longer used.
class CacheInUse {
 public:
  CacheInUse(VerdictCache* cache, const NoticeSink& notice) : cache_(cache), notice_(notice) {}

  std::optional<Verdict> FindTaken(const std::string& domain) {
    if (!cache_) return std::nullopt;
    try {
      return cache_->FindTaken(domain, VerdictCache::Clock::now());
    } catch (const CacheError& error) {
      GiveUp(error);
      return std::nullopt;
    }
  }
  void Keep(const Verdict& verdict) {
    if (!cache_ || verdict.Kind != Availability::Taken) return;
    try {
      cache_->Keep(verdict, VerdictCache::Clock::now());
    } catch (const CacheError& error) {
      GiveUp(error);
    }
  }

 private:
  void GiveUp(const CacheError& error) {
    notice_(std::string(error.what()) + "; going on without the cache");
    cache_ = nullptr;
  }

  VerdictCache* cache_;
  const NoticeSink& notice_;
};

}  // namespace

void CheckAvailability(CheckRun& run, const NameSource& next, const VerdictSink& sink,
                       const NoticeSink& notice) {
  const std::size_t jobs = static_cast<std::size_t>(std::max(run.Jobs, 1));
  QueryPacer pacer(run.Rate);
  CacheInUse cache(run.Cache, notice);
  Workers workers(run.Settings, pacer, static_cast<int>(jobs));

  std::map<std::size_t, Verdict> ready;
  std::size_t taken = 0;    // names taken from the source
  std::size_t written = 0;  // verdicts handed to the sink
  std::size_t asking = 0;   // names with the workers
  bool sourceEnded = false;
  for (;;) {
    // Take names while a worker is free; invalid and cached names need none.
    while (!sourceEnded && asking < jobs && taken - written < kMostWaiting) {
      const std::optional<std::string> name = next();
      if (!name) {
        sourceEnded = true;
        break;
      }
      const std::size_t index = taken++;
      NameReading reading = DomainToCheck(*name, run.Tld);
      const std::optional<std::string>& domain = reading.Domain;
      if (!domain) {
        ready.emplace(index, Verdict{PrintableDetail(*name), Availability::Invalid,
                                     VerdictSource::None, std::move(reading.Invalid)});
      } else if (auto cached = cache.FindTaken(*domain)) {
        ready.emplace(index, std::move(*cached));
      } else {
        workers.Add(Job{index, *domain});
        ++asking;
      }
    }

    for (auto found = ready.find(written); found != ready.end(); found = ready.find(written)) {
      const bool more = sink(found->second);
      ready.erase(found);
      ++written;
      if (!more) return;
    }
    if (sourceEnded && written == taken) return;
    if (asking == 0) continue;  // the next names need no worker

    for (auto& [index, verdict] : workers.TakeFinished()) {
      --asking;
      cache.Keep(verdict);
      ready.emplace(index, std::move(verdict));
    }
  }
}

}  // namespace velmoro
