// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "AvailabilityChecker.h"
#include "CheckConfig.h"

// The window's one way to the availability checker: a run on a thread of its own, its verdicts
// handed to the window's thread in the order of the names. Everything the window knows about the
// checker's interface is in this class.
class CheckRunner : public QObject {
  Q_OBJECT

 public:
  explicit CheckRunner(QObject* parent = nullptr);
  // Stops the run and waits for its thread.
  ~CheckRunner() override;

  // Starts a run over the names of source, which is called on the run's thread only. With
  // freeWanted above 0 the run ends after that many free verdicts. A running run is stopped first.
  void Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted = 0);
  // Returns at once; no verdict arrives after it, and Finished follows when the thread is done.
  void Stop();
  // Between Start and Finished, unless stopped.
  bool Running() const { return running_; }

 signals:
  void VerdictReady(const velmoro::Verdict& verdict);
  void Notice(const QString& text);
  // The run ended by itself: all names checked or the free verdicts wanted found. Not after Stop.
  void Finished();

 private:
  void Join();

  std::jthread thread_;
  // Per run, shared with its thread: set on the window's thread by Stop.
  std::shared_ptr<std::atomic<bool>> stopped_;
  bool running_ = false;
};
