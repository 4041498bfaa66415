// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <thread>

#include "AvailabilityChecker.h"
#include "CheckConfig.h"

// The window's one way to the availability checker: a run on a thread of its own, its verdicts
// handed to the window's thread in the order of the names, a few milliseconds' worth at a time so
// that the window keeps painting. Everything the window knows about the checker's interface is in
// this class.
class CheckRunner : public QObject {
  Q_OBJECT

 public:
  explicit CheckRunner(QObject* parent = nullptr);
  // Stops the run, as Stop does.
  ~CheckRunner() override;

  // Starts a run over the names of source, which is called on the run's thread only. With
  // freeWanted above 0 the run ends after that many free verdicts. A running run is stopped first.
  void Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted = 0);
  // Asks the run to stop and returns at once: no verdict arrives after it. Its thread, which the
  // checker lets go within a second whatever its queries are doing, is joined on another thread
  // (and waited for at the program's exit), never on the window's.
  void Stop();
  // Between Start and Finished, unless stopped.
  bool Running() const { return running_; }

  // Run threads of every runner that have not ended yet, for tests that a stop leaves none behind
  // once they had their moment to end.
  static int ThreadsAlive();
  // Waits for the threads of the runs stopped so far to end: what main does before the program
  // ends, while everything they use is still there.
  static void WaitForEndingRuns();

  struct Mailbox;

 signals:
  void VerdictReady(const velmoro::Verdict& verdict);
  // A query starts or ends, in order with the verdicts.
  void QueryChanged(const velmoro::QueryEvent& query);
  void Notice(const QString& text);
  // The run ended by itself: all names checked or the free verdicts wanted found. Not after Stop.
  void Finished();

 private:
  void Drain();
  // Requests the stop of the run's thread and hands it to be joined elsewhere.
  void LetGo();

  // Its stop source is the run's.
  std::jthread thread_;
  std::shared_ptr<Mailbox> mailbox_;
  bool running_ = false;
};
