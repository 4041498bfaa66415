// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace velmoro {

// Velmoro's folder for what can be made again: $XDG_CACHE_HOME/velmoro, or ~/.cache/velmoro (a
// relative XDG_CACHE_HOME is ignored, as the XDG base directory rules ask); nothing without either.
std::optional<std::string> UserCacheFolder();

}  // namespace velmoro
