// SPDX-License-Identifier: MIT
#include "TextFile.h"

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
