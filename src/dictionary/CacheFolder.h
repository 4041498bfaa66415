// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace velmoro {

// Velmoro's folder for what can be made again: $XDG_CACHE_HOME/velmoro, or else ~/.cache/velmoro
// (%LOCALAPPDATA%\velmoro on Windows); a relative XDG_CACHE_HOME is ignored, as the XDG base
// directory rules ask. Nothing when the environment names no such folder.
std::optional<std::string> UserCacheFolder();

}  // namespace velmoro
