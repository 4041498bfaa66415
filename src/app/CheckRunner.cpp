// SPDX-License-Identifier: MIT
#include "CheckRunner.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <variant>

namespace {

// Longest the window's thread spends on delivered verdicts before it paints and reacts again.
constexpr qint64 kDeliveryBudgetMs = 15;
// Longest a closing window waits for a run's thread.
constexpr auto kJoinWait = std::chrono::milliseconds(300);

struct RunEnded {};

}  // namespace

// What a run's thread and the window share. The thread posts to the runner only while it is
// there; the runner's destructor takes it away under the lock.
struct CheckRunner::Mailbox {
  std::mutex Lock;
  std::condition_variable Ended;
  CheckRunner* Runner = nullptr;
  bool Stopped = false;
  bool DrainPosted = false;
  bool ThreadDone = false;
  std::deque<std::variant<velmoro::Verdict, QString, RunEnded>> Items;

  void Post(std::variant<velmoro::Verdict, QString, RunEnded> item) {
    const std::lock_guard<std::mutex> guard(Lock);
    if (Stopped || Runner == nullptr) return;
    Items.push_back(std::move(item));
    if (DrainPosted) return;
    DrainPosted = true;
    QMetaObject::invokeMethod(Runner, &CheckRunner::Drain, Qt::QueuedConnection);
  }
};

CheckRunner::CheckRunner(QObject* parent) : QObject(parent) {}

CheckRunner::~CheckRunner() {
  Stop();
  Release();
}

void CheckRunner::Release() {
  if (!thread_.joinable()) return;
  bool done = false;
  {
    std::unique_lock<std::mutex> lock(mailbox_->Lock);
    mailbox_->Runner = nullptr;
    done = mailbox_->Ended.wait_for(lock, kJoinWait, [&] { return mailbox_->ThreadDone; });
  }
  if (done) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void CheckRunner::Stop() {
  running_ = false;
  if (!mailbox_) return;
  const std::lock_guard<std::mutex> guard(mailbox_->Lock);
  mailbox_->Stopped = true;
  mailbox_->Items.clear();
}

void CheckRunner::Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted) {
  Stop();
  Release();
  auto mailbox = std::make_shared<Mailbox>();
  mailbox->Runner = this;
  mailbox_ = mailbox;
  running_ = true;
  thread_ = std::thread(
      [mailbox, check = std::move(check), source = std::move(source), freeWanted]() mutable {
        const auto stopped = [&] {
          const std::lock_guard<std::mutex> guard(mailbox->Lock);
          return mailbox->Stopped || mailbox->Runner == nullptr;
        };
        std::int64_t free = 0;
        velmoro::CheckAvailability(
            check.Run,
            [&]() -> std::optional<std::string> {
              if (stopped()) return std::nullopt;
              return source();
            },
            [&](const velmoro::Verdict& verdict) {
              if (stopped()) return false;
              mailbox->Post(verdict);
              if (verdict.Kind == velmoro::Availability::Free) ++free;
              return freeWanted <= 0 || free < freeWanted;
            },
            [&](const std::string& notice) { mailbox->Post(QString::fromStdString(notice)); });
        mailbox->Post(RunEnded{});
        const std::lock_guard<std::mutex> guard(mailbox->Lock);
        mailbox->ThreadDone = true;
        mailbox->Ended.notify_all();
      });
}

void CheckRunner::Drain() {
  const std::shared_ptr<Mailbox> mailbox = mailbox_;
  if (!mailbox) return;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    std::variant<velmoro::Verdict, QString, RunEnded> item;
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
    } else if (const auto* notice = std::get_if<QString>(&item)) {
      emit Notice(*notice);
    } else {
      running_ = false;
      emit Finished();
    }
    if (mailbox_ != mailbox) return;  // a slot started another run
  }
}
