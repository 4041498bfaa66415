// SPDX-License-Identifier: MIT
#include "NameLines.h"

#include <streambuf>

namespace velmoro::cli {

std::optional<std::string> ReadNameLine(std::istream& in, std::size_t most) {
  std::streambuf& input = *in.rdbuf();
  constexpr auto kEnd = std::char_traits<char>::eof();
  for (;;) {
    std::string line;
    std::size_t length = 0;
    bool blank = true;
    // A CR counts only once something follows it: the one before the LF is part of the line end.
    bool pendingCr = false;
    int c = input.sbumpc();
    for (; c != kEnd && c != '\n'; c = input.sbumpc()) {
      ++length;
      if (pendingCr) blank = false;
      pendingCr = c == '\r';
      if (c != ' ' && c != '\t' && c != '\r') blank = false;
      if (line.size() <= most) line += static_cast<char>(c);
    }
    if (c == kEnd) in.setstate(std::ios::eofbit);
    if (length == 0 && c == kEnd) return std::nullopt;
    if (pendingCr && length == line.size()) line.pop_back();
    if (!blank) return line;
    if (c == kEnd) return std::nullopt;
  }
}

}  // namespace velmoro::cli
