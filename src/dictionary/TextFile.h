// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmoro {

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::string> ReadTextFile(const std::string& path);

// Reads a file from start to end in pieces of whole lines (each ending in a line feed, except
// perhaps the last), handing each to lines; lines longer than a piece arrive cut. False when the
// file cannot be opened or read. A piece needs no more memory than blockSize and one line.
bool ReadFileLines(const std::string& path, std::size_t blockSize,
                   const std::function<void(std::string_view lines)>& lines);

// The lines of a file of words, one a line, without line ends and without empty lines; nothing
// when the file cannot be read.
std::optional<std::vector<std::string>> ReadWordLines(const std::string& path);

}  // namespace velmoro
