// SPDX-License-Identifier: MIT
#include "CheckRunner.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <variant>

namespace {

// Longest the window's thread spends on delivered verdicts before it paints and reacts again.
constexpr qint64 kDeliveryBudgetMs = 15;

struct RunEnded {};
// What a run's thread hands the window: a verdict, a query begun or ended, a message, its end.
using RunItem = std::variant<velmoro::Verdict, velmoro::QueryEvent, QString, RunEnded>;

std::atomic<int> threadsAlive{0};

// The threads of runs that the window let go, joined on a thread of their own: a run that is
// ending may still be leaving a query, a lookup or the cache's lock, and the window must not wait
// for that. The program waits for the last ones before it ends (the checker lets a stopped run go
// within a second), and so does this object's destructor, should anything be left then.
class EndingRuns {
 public:
  EndingRuns() : joiner_([this] { JoinAll(); }) {}
  ~EndingRuns() {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      closing_ = true;
    }
    wake_.notify_one();
    joiner_.join();
  }
  EndingRuns(const EndingRuns&) = delete;
  EndingRuns& operator=(const EndingRuns&) = delete;

  // Takes over a run's thread, whose stop has been requested.
  void Add(std::jthread thread) {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      ending_.push_back(std::move(thread));
    }
    wake_.notify_one();
  }

  // Returns once every thread taken over so far has ended.
  void WaitForAll() {
    std::unique_lock<std::mutex> guard(lock_);
    joined_.wait(guard, [this] { return ending_.empty() && !joining_; });
  }

 private:
  void JoinAll() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      wake_.wait(guard, [this] { return closing_ || !ending_.empty(); });
      if (ending_.empty()) return;
      std::jthread thread = std::move(ending_.front());
      ending_.pop_front();
      joining_ = true;
      guard.unlock();
      thread.join();
      guard.lock();
      joining_ = false;
      joined_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable joined_;
  std::deque<std::jthread> ending_;
  bool joining_ = false;
  bool closing_ = false;
  std::thread joiner_;  // last: it uses the members above
};

EndingRuns& Ending() {
  static EndingRuns runs;
  return runs;
}

}  // namespace

// What a run's thread and the window share: the verdicts on their way, and whether the window
// still wants them.
struct CheckRunner::Mailbox {
  explicit Mailbox(CheckRunner* runner) : Runner(runner) {}

  std::mutex Lock;
  // Used only while the window wants verdicts: Stop, which comes before the runner goes, sets
  // Stopped under the lock.
  CheckRunner* const Runner;
  bool Stopped = false;
  bool DrainPosted = false;
  std::deque<RunItem> Items;

  void Post(RunItem item) {
    const std::lock_guard<std::mutex> guard(Lock);
    if (Stopped) return;
    Items.push_back(std::move(item));
    if (DrainPosted) return;
    DrainPosted = true;
    QMetaObject::invokeMethod(Runner, &CheckRunner::Drain, Qt::QueuedConnection);
  }
};

CheckRunner::CheckRunner(QObject* parent) : QObject(parent) {}

CheckRunner::~CheckRunner() { Stop(); }

int CheckRunner::ThreadsAlive() { return threadsAlive.load(); }

void CheckRunner::WaitForEndingRuns() { Ending().WaitForAll(); }

void CheckRunner::Stop() {
  running_ = false;
  if (mailbox_) {
    const std::lock_guard<std::mutex> guard(mailbox_->Lock);
    mailbox_->Stopped = true;
    mailbox_->Items.clear();
  }
  LetGo();
}

void CheckRunner::LetGo() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  Ending().Add(std::move(thread_));
}

void CheckRunner::Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted) {
  Stop();
  // Made before any run uses what it needs, so that at exit it still waits for the last runs.
  Ending();
  auto mailbox = std::make_shared<Mailbox>(this);
  mailbox_ = mailbox;
  running_ = true;
  ++threadsAlive;
  thread_ = std::jthread([mailbox, check = std::move(check), source = std::move(source),
                          freeWanted](const std::stop_token& stop) mutable {
    check.Run.Stop = stop;
    check.Run.Queries = [&mailbox](const velmoro::QueryEvent& query) { mailbox->Post(query); };
    std::int64_t free = 0;
    velmoro::CheckAvailability(
        check.Run,
        [&]() -> std::optional<std::string> {
          if (stop.stop_requested()) return std::nullopt;
          return source();
        },
        [&](const velmoro::Verdict& verdict) {
          mailbox->Post(verdict);
          if (verdict.Kind == velmoro::Availability::Free) ++free;
          return freeWanted <= 0 || free < freeWanted;
        },
        [&](const std::string& notice) { mailbox->Post(QString::fromStdString(notice)); });
    if (!stop.stop_requested()) mailbox->Post(RunEnded{});
    // The source may own a Dictionary, and the check a cache; both go before the thread counts
    // as ended.
    source = nullptr;
    check = PreparedCheck();
    --threadsAlive;
  });
}

void CheckRunner::Drain() {
  const std::shared_ptr<Mailbox> mailbox = mailbox_;
  if (!mailbox) return;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    RunItem item;
    {
      const std::lock_guard<std::mutex> guard(mailbox->Lock);
      if (mailbox->Stopped || mailbox->Items.empty()) {
        mailbox->DrainPosted = false;
        return;
      }
      if (clock.elapsed() >= kDeliveryBudgetMs) {
        // The rest after the window has had its turn.
        QTimer::singleShot(0, this, &CheckRunner::Drain);
        return;
      }
      item = std::move(mailbox->Items.front());
      mailbox->Items.pop_front();
    }
    if (const auto* verdict = std::get_if<velmoro::Verdict>(&item)) {
      emit VerdictReady(*verdict);
    } else if (const auto* query = std::get_if<velmoro::QueryEvent>(&item)) {
      emit QueryChanged(*query);
    } else if (const auto* notice = std::get_if<QString>(&item)) {
      emit Notice(*notice);
    } else {
      // The thread's last act was to post this; what it still lets go is joined elsewhere.
      running_ = false;
      LetGo();
      emit Finished();
    }
    if (mailbox_ != mailbox) return;  // a slot started another run
  }
}
