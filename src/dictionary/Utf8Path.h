// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace velmoro {

// Paths are UTF-8 strings inside Velmoro, on every system; std::filesystem takes them through
// these, so that a name beyond the ANSI code page survives on Windows (the same bytes on POSIX).
inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

}  // namespace velmoro
