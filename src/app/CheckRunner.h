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
  // Stops the run; waits for its thread only briefly (see Release).
  ~CheckRunner() override;

  // Starts a run over the names of source, which is called on the run's thread only. With
  // freeWanted above 0 the run ends after that many free verdicts. A running run is stopped first.
  void Start(PreparedCheck check, velmoro::NameSource source, std::int64_t freeWanted = 0);
  // Returns at once; no verdict arrives after it.
  void Stop();
  // Between Start and Finished, unless stopped.
  bool Running() const { return running_; }

  struct Mailbox;

 signals:
  void VerdictReady(const velmoro::Verdict& verdict);
  void Notice(const QString& text);
  // The run ended by itself: all names checked or the free verdicts wanted found. Not after Stop.
  void Finished();

 private:
  void Drain();
  // Lets go of the run's thread: joined when it ends within a moment, otherwise left to finish
  // its last query alone, touching nothing but its own run.
  void Release();

  std::thread thread_;
  std::shared_ptr<Mailbox> mailbox_;
  bool running_ = false;
};
