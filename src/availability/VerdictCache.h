// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "Verdict.h"

struct sqlite3;

namespace velmoro {

// The cache cannot be used (damaged, unreadable, not a database): the person's text.
class CacheError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Taken verdicts kept in an SQLite file for a week, so that names known to be taken are not asked
// about again, and for a day the sources that recognised a known-taken name of a TLD. Free and
// unknown verdicts are never kept: they can change at any moment. Several processes may use one
// file at once.
class VerdictCache {
 public:
  static constexpr std::chrono::hours kKeepTaken{24 * 7};
  static constexpr std::chrono::hours kKeepConfirmed{24};
  // How far another process's clock may run ahead of ours.
  static constexpr std::chrono::minutes kClockSkew{1};
  using Clock = std::chrono::system_clock;

  // Opens path, creating it and its folder when missing. Throws CacheError.
  explicit VerdictCache(const std::string& path);
  ~VerdictCache();
  VerdictCache(const VerdictCache&) = delete;
  VerdictCache& operator=(const VerdictCache&) = delete;

  // The taken verdict stored for domain less than kKeepTaken before now, with source Cache and
  // a detail saying where it came from and when. A time more than kClockSkew after now, or one
  // that is not a number, counts as no verdict: such a row would never expire. Throws CacheError.
  std::optional<Verdict> FindTaken(const std::string& domain, Clock::time_point now);
  // Keeps a taken verdict (anything else is ignored). Throws CacheError.
  void Keep(const Verdict& verdict, Clock::time_point now);

  // Whether source (an RDAP server or a WHOIS "host:port") recognised knownTaken, a registered
  // name of tld, less than kKeepConfirmed before now; a time in the future (beyond kClockSkew) or
  // not a number counts as none. Throws CacheError.
  bool IsConfirmed(const std::string& source, const std::string& tld, const std::string& knownTaken,
                   Clock::time_point now);
  // Notes that source recognised knownTaken at now. Throws CacheError.
  void KeepConfirmation(const std::string& source, const std::string& tld,
                        const std::string& knownTaken, Clock::time_point now);
  // Drops the confirmation: source said knownTaken is not registered. Throws CacheError.
  void ForgetConfirmation(const std::string& source, const std::string& tld,
                          const std::string& knownTaken);

 private:
  sqlite3* database_ = nullptr;
};

// $XDG_CACHE_HOME/velmoro/verdicts.sqlite3, or ~/.cache/velmoro/verdicts.sqlite3.
std::string DefaultCachePath();

}  // namespace velmoro
