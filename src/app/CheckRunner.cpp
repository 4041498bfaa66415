// SPDX-License-Identifier: MIT
#include "CheckRunner.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <deque>
#include <mutex>
#include <variant>

namespace {

// Longest the window's thread spends on delivered verdicts before it paints and reacts again.
constexpr qint64 kDeliveryBudgetMs = 15;

struct RunEnded {};

std::atomic<int> threadsAlive{0};

}  // namespace

// What a run's thread and the window share: the verdicts on their way, and whether the window
// still wants them.
struct CheckRunner::Mailbox {
  explicit Mailbox(CheckRunner* runner) : Runner(runner) {}

  std::mutex Lock;
  CheckRunner* const Runner;  // outlives the thread, which it joins
  bool Stopped = false;
  bool DrainPosted = false;
  std::deque<std::variant<velmoro::Verdict, velmoro::QueryEvent, QString, RunEnded>> Items;

  void Post(std::variant<velmoro::Verdict, velmoro::QueryEvent, QString, RunEnded> item) {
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

void CheckRunner::Stop() {
  running_ = false;
  if (mailbox_) {
    const std::lock_guard<std::mutex> guard(mailbox_->Lock);
    mailbox_->Stopped = true;
    mailbox_->Items.clear();
  }
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void CheckRunner::Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted) {
  Stop();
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
    // The source may own a Dictionary; it goes before the thread counts as ended.
    source = nullptr;
    --threadsAlive;
  });
}

void CheckRunner::Drain() {
  const std::shared_ptr<Mailbox> mailbox = mailbox_;
  if (!mailbox) return;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    std::variant<velmoro::Verdict, velmoro::QueryEvent, QString, RunEnded> item;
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
      // The thread's last act was to post this; it ends at once.
      running_ = false;
      if (thread_.joinable()) thread_.join();
      emit Finished();
    }
    if (mailbox_ != mailbox) return;  // a slot started another run
  }
}
