// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <optional>

#include "Verdict.h"

namespace velmoro {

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

}  // namespace velmoro
