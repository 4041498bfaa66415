// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace velmoro::cli {

// The progress of a run on one line of the error stream, rewritten at most ten times a second;
// only when that stream is a terminal. out is where the verdicts go.
class ProgressLine {
 public:
  ProgressLine(std::FILE* out, std::FILE* err);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(std::int64_t done, std::optional<std::int64_t> total, std::int64_t free);
  // Takes the line away before standard output writes to the same terminal, so that a verdict
  // never lands behind it; the next Show draws it again.
  void MakeWayForOutput();
  // Takes the line away for good, or until the next Show: before a message on stderr.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* err_;
  bool shown_;
  bool outputOnTerminal_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastShown_{};
  bool written_ = false;
};

}  // namespace velmoro::cli
