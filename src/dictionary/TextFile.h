// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmoro {

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::string> ReadTextFile(const std::string& path);

// The lines of a file of words, one a line, without line ends and without empty lines; nothing
// when the file cannot be read.
std::optional<std::vector<std::string>> ReadWordLines(const std::string& path);

}  // namespace velmoro
