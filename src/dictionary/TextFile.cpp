// SPDX-License-Identifier: MIT
#include "TextFile.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "SystemFile.h"

namespace velmoro {
namespace {

// A FIFO waits for its writer, as a shell's redirection does.
platform::File OpenText(const std::string& path) {
  return platform::OpenForReading(path, platform::FifoOpening::WaitForWriter);
}

std::int64_t ReadInto(platform::File& file, std::string& text, std::size_t at) {
  return file.Read(reinterpret_cast<std::uint8_t*>(text.data() + at), text.size() - at);
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
  platform::File file = OpenText(path);
  if (!file.IsOpen()) return std::nullopt;
  // A file with a size is read in one piece, one byte larger so that the read falls short at its
  // end; anything else (a pipe) in pieces until a read finds nothing.
  const std::optional<platform::FileStatus> status = file.Status();
  const bool regular = status && status->Kind == platform::FileKind::Regular;
  constexpr std::size_t kPiece = 64 << 10;
  std::string text(regular ? static_cast<std::size_t>(status->Size) + 1 : kPiece, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) text.resize(text.size() + kPiece);
    const std::int64_t got = ReadInto(file, text, filled);
    if (got < 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
    if (got == 0 || (regular && filled < text.size())) {
      text.resize(filled);
      return text;
    }
  }
}

bool ReadFileLines(const std::string& path, std::size_t blockSize,
                   const std::function<void(std::string_view lines)>& lines) {
  platform::File file = OpenText(path);
  if (!file.IsOpen()) return false;
  std::string block(blockSize, '\0');
  std::size_t kept = 0;  // the start of a line that runs on into the next piece
  for (bool ended = false; !ended;) {
    std::size_t filled = kept;
    while (filled < block.size()) {  // a whole piece, wherever a pipe's reads stop
      const std::int64_t got = ReadInto(file, block, filled);
      if (got < 0) return false;
      if (got == 0) {
        ended = true;
        break;
      }
      filled += static_cast<std::size_t>(got);
    }
    if (filled == 0) break;
    const std::string_view piece(block.data(), filled);
    std::size_t end = ended ? filled - 1 : piece.rfind('\n');
    // A line longer than a whole piece is handed on cut.
    if (end == std::string_view::npos) end = filled - 1;
    lines(piece.substr(0, end + 1));
    kept = filled - end - 1;
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(end + 1),
              block.begin() + static_cast<std::ptrdiff_t>(filled), block.begin());
  }
  return true;
}

std::optional<std::vector<std::string>> ReadWordLines(const std::string& path) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace velmoro
