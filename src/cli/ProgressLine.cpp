// SPDX-License-Identifier: MIT
#include "ProgressLine.h"

#include <string>

#include "TerminalText.h"

namespace velmoro::cli {

// Whether each stream is a terminal is settled once here; when err is not one, every Show returns
// at once.
ProgressLine::ProgressLine(std::FILE* out, std::FILE* err)
    : err_(err), shown_(IsTerminal(err)), outputOnTerminal_(IsTerminal(out)) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::MakeWayForOutput() {
  if (outputOnTerminal_) Clear();
}

void ProgressLine::Clear() {
  if (!written_) return;
  // Return to column 0 and erase to the end of the line.
  std::fputs("\r\x1b[K", err_);
  written_ = false;
}

void ProgressLine::Show(std::int64_t done, std::optional<std::int64_t> total, std::int64_t free) {
  if (!shown_) return;
  const auto now = Clock::now();
  // The first draw, and the first after Clear, always goes out because written_ is false then;
  // later calls within 100 ms are skipped.
  if (written_ && now - lastShown_ < std::chrono::milliseconds(100)) return;
  lastShown_ = now;
  written_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // For example, 250 done in 2.0 s shows 125.0/s, and no elapsed time shows 0.0.
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  std::string line = "\r\x1b[Kchecked " + std::to_string(done);
  if (total) line += " of " + std::to_string(*total);
  line += ", " + std::to_string(free) + " free, ";
  char perSecond[32];
  std::snprintf(perSecond, sizeof perSecond, "%.1f/s", rate);
  line += perSecond;
  std::fputs(line.c_str(), err_);
}

}  // namespace velmoro::cli
