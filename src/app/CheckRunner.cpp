// SPDX-License-Identifier: MIT
#include "CheckRunner.h"

#include <QMetaObject>
#include <QPointer>

CheckRunner::CheckRunner(QObject* parent) : QObject(parent) {}

CheckRunner::~CheckRunner() {
  Stop();
  Join();
}

void CheckRunner::Join() {
  if (thread_.joinable()) thread_.join();
}

void CheckRunner::Stop() {
  running_ = false;
  if (stopped_) stopped_->store(true);
  if (thread_.joinable()) thread_.request_stop();
}

void CheckRunner::Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted) {
  Stop();
  Join();
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  stopped_ = stopped;
  running_ = true;
  // Posted to this object, so that nothing reaches a runner that is gone: its destructor joins
  // the thread first, and Qt drops what is still queued for a deleted object.
  const auto onWindowThread = [this, stopped](auto deliver) {
    QMetaObject::invokeMethod(
        this,
        [stopped, deliver = std::move(deliver)] {
          if (!stopped->load()) deliver();
        },
        Qt::QueuedConnection);
  };
  thread_ = std::jthread([this, stopped, check = std::move(check), source = std::move(source),
                          freeWanted, onWindowThread](std::stop_token) mutable {
    std::int64_t free = 0;
    velmoro::CheckAvailability(
        check.Run,
        [&]() -> std::optional<std::string> {
          if (stopped->load()) return std::nullopt;
          return source();
        },
        [&](const velmoro::Verdict& verdict) {
          if (stopped->load()) return false;
          onWindowThread([this, verdict] { emit VerdictReady(verdict); });
          if (verdict.Kind == velmoro::Availability::Free) ++free;
          return freeWanted <= 0 || free < freeWanted;
        },
        [&](const std::string& notice) {
          onWindowThread([this, text = QString::fromStdString(notice)] { emit Notice(text); });
        });
    onWindowThread([this] {
      running_ = false;
      Join();  // the thread has nothing left to do
      emit Finished();
    });
  });
}
