// SPDX-License-Identifier: MIT
#include "CheckReport.h"

#include <iostream>
#include <mutex>
#include <stop_token>

#include "RunInterrupts.h"

namespace velmoro::cli {

// These are the process's own streams, so signal and pipe handling is switched on.
CommandStreams ProcessStreams() { return {&std::cin, stdout, stderr, true}; }

CheckReport::CheckReport(VerdictFormat format, VerdictFields fields, const CommandStreams& streams)
    : streams_(streams),
      writer_(format, streams.Out, fields),
      progress_(streams.Out, streams.Err) {}

std::optional<int> CheckReport::Run(CheckRun& run, const NameSource& names,
                                    const IndexedVerdictSink& onVerdict) {
  std::stop_source stop;
  // The stop source is shared between the run and RunInterrupts, so a signal can ask
  // CheckAvailability to stop.
  run.Stop = stop.get_token();
  // Held while a verdict line is written, so that a signal never ends the process inside one.
  std::mutex output;
  std::optional<RunInterrupts> interrupts;
  if (streams_.Interruptible) interrupts.emplace(stop, output);
  // Each verdict reaches onVerdict under the same mutex that RunInterrupts holds, so a signal
  // never cuts a line in two.
  const IndexedVerdictSink writeLine = [&](std::size_t place, const Verdict& verdict) {
    const std::lock_guard<std::mutex> line(output);
    return onVerdict(place, verdict);
  };
  CheckAvailability(run, names, writeLine,
                    [this](const std::string& notice) { Say("velmoro-cli: " + notice); });
  progress_.Clear();
  // A signal is checked first, then a closed pipe, then a failed write, so the first cause found
  // decides the exit status.
  if (interrupts && interrupts->Signal() != 0) return interrupts->ExitStatus();
  if (interrupts && interrupts->OutputClosed()) return RunInterrupts::ClosedOutputStatus();
  if (!writer_.Good()) {
    Say("velmoro-cli: stdout: Error write file!");
    return EXIT_FAILURE;
  }
  return std::nullopt;
}

bool CheckReport::Add(const Verdict& verdict, bool shown, const std::optional<double>& score,
                      std::optional<std::int64_t> total) {
  // Hidden verdicts still count, so the progress line covers every name checked.
  ++done_;
  if (verdict.Kind == Availability::Free) ++free_;
  if (shown) {
    progress_.MakeWayForOutput();
    writer_.Write(verdict, score);
  }
  progress_.Show(done_, total, free_);
  // The caller uses this result to decide whether to go on.
  return writer_.Good();
}

void CheckReport::Say(const std::string& text) {
  progress_.Clear();
  std::fputs((text + '\n').c_str(), streams_.Err);
  std::fflush(streams_.Err);
}

}  // namespace velmoro::cli
