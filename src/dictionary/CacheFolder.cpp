// SPDX-License-Identifier: MIT
#include "CacheFolder.h"

#include <cstdlib>

namespace velmoro {

std::optional<std::string> UserCacheFolder() {
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  if (cacheHome != nullptr && cacheHome[0] == '/') return std::string(cacheHome) + "/velmoro";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::nullopt;
  return std::string(home) + "/.cache/velmoro";
}

}  // namespace velmoro
