// SPDX-License-Identifier: MIT
#include "CacheFolder.h"

#include "SystemFile.h"
#include "Utf8Path.h"

namespace velmoro {

std::optional<std::string> UserCacheFolder() {
  const std::optional<std::string> cacheHome = platform::EnvironmentValue("XDG_CACHE_HOME");
  // An unset or relative XDG_CACHE_HOME falls through to the platform's default; either way the
  // result gains /velmoro.
  if (cacheHome && PathFromUtf8(*cacheHome).is_absolute()) return *cacheHome + "/velmoro";
  const std::optional<std::string> home = platform::DefaultCacheHome();
  if (!home) return std::nullopt;
  return *home + "/velmoro";
}

}  // namespace velmoro
