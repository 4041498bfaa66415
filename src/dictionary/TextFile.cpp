// SPDX-License-Identifier: MIT
#include "TextFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velmoro {

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // A file with a size is read in one piece; anything else (a pipe) through the stream.
  const std::streamoff size = in.tellg();
  if (size > 0 && in.seekg(0)) {
    std::string text(static_cast<std::size_t>(size), '\0');
    if (in.read(text.data(), size) && in.gcount() == size) return text;
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
  }
  in.clear();
  in.seekg(0);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

bool ReadFileLines(const std::string& path, std::size_t blockSize,
                   const std::function<void(std::string_view lines)>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string block(blockSize, '\0');
  std::size_t kept = 0;  // the start of a line that runs on into the next piece
  while (in) {
    in.read(block.data() + kept, static_cast<std::streamsize>(block.size() - kept));
    const std::size_t filled = kept + static_cast<std::size_t>(in.gcount());
    if (in.bad()) return false;
    if (filled == 0) break;
    const std::string_view piece(block.data(), filled);
    std::size_t end = in ? piece.rfind('\n') : filled - 1;
    // A line longer than a whole piece is handed on cut.
    if (end == std::string_view::npos) end = filled - 1;
    lines(piece.substr(0, end + 1));
    kept = filled - end - 1;
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(end + 1),
              block.begin() + static_cast<std::ptrdiff_t>(filled), block.begin());
  }
  return !in.bad();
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
