// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "Verdict.h"

namespace velmoro::cli {

enum class VerdictFormat { Text, Jsonl, Csv };
// Whether each line also carries the score of the name checked (find's candidates), or not (check,
// the window's Export).
enum class VerdictFields { Plain, WithScore };

// Writes verdicts to a stream, one line each, flushed at once so that a reader at the other end of
// a pipe sees every verdict as soon as it is known:
// text  DOMAIN<TAB>VERDICT<TAB>SOURCE<TAB>DETAIL
// jsonl {"domain":...,"verdict":...,"source":...,"detail":...}
// csv   the header domain,verdict,source,detail, then RFC 4180 records
// With scores, JSONL gains "score" (a number with three decimals, null for none) and CSV a last
// column score (empty for none); text stays as it is.
class VerdictWriter {
 public:
  VerdictWriter(VerdictFormat format, std::FILE* stream,
                VerdictFields fields = VerdictFields::Plain);

  void Write(const Verdict& verdict, const std::optional<double>& score = std::nullopt);
  // False once a write failed.
  bool Good() const { return std::ferror(stream_) == 0; }

 private:
  VerdictFormat format_;
  std::FILE* stream_;
  bool withScore_;
};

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
