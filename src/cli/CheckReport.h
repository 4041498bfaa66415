// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "AvailabilityChecker.h"
#include "ProgressLine.h"
#include "VerdictWriter.h"

namespace velmoro::cli {

// Where a command reads names and writes what it has to say. Tests hand in streams of their own
// and run the command in process.
struct CommandStreams {
  std::istream* In;
  std::FILE* Out;
  std::FILE* Err;
  // Whether SIGINT, SIGTERM and a reader closing the output pipe stop the run: for the process's
  // own streams only, since the signals and the pipe are the whole process's.
  bool Interruptible;
};

// Standard input, output and error, interruptible.
CommandStreams ProcessStreams();

// What check and find show of a run, on the streams they were given: each verdict in the chosen
// format, the progress line, the counts and the checker's notices.
class CheckReport {
 public:
  // Writes the CSV header at once.
  CheckReport(VerdictFormat format, VerdictFields fields, const CommandStreams& streams);

  // Checks names and hands each verdict, with the place of its name, to onVerdict, which is to
  // Add it and say whether to go on; notices go to the error stream. The exit status when the
  // run ended early or badly (a signal, a closed output pipe, a failed write), which is then said;
  // nothing when it went well.
  std::optional<int> Run(CheckRun& run, const NameSource& names,
                         const IndexedVerdictSink& onVerdict);

  // Counts the verdict and writes it, with its score, when shown; then the progress, out of total
  // when that is known. False once a write failed.
  bool Add(const Verdict& verdict, bool shown, const std::optional<double>& score,
           std::optional<std::int64_t> total);
  // A line on the error stream, after taking the progress line away.
  void Say(const std::string& text);

  std::int64_t Done() const { return done_; }
  std::int64_t Free() const { return free_; }

 private:
  CommandStreams streams_;
  VerdictWriter writer_;
  ProgressLine progress_;
  std::int64_t done_ = 0;
  std::int64_t free_ = 0;
};

}  // namespace velmoro::cli
