// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "CheckSettings.h"
#include "RdapBases.h"

namespace velmoro {

// The RDAP bases of a run: the settings' own, and those of the bootstrap file, fetched the first
// time a TLD has no base and kept for a day in the settings' copy. Used from one thread.
class RdapDirectory {
 public:
  static constexpr std::chrono::hours kKeepCopy{24};
  using Notice = std::function<void(const std::string&)>;

  // settings must outlive the directory.
  explicit RdapDirectory(const CheckSettings& settings);

  // The base for tld, or nothing when no server is known for it. A failed fetch is said once
  // through notice and leaves such TLDs without a base.
  std::optional<std::string> BaseFor(std::string_view tld, const std::stop_token& stop,
                                     const Notice& notice);

 private:
  // The fetched bootstrap, or the reason there is none.
  std::string Fetch(const std::stop_token& stop, std::string& json);
  bool ReadCopy(std::string& json);
  void WriteCopy(const std::string& json) const;

  const CheckSettings& settings_;
  RdapBases bases_;
  bool fetched_ = false;
};

// Takes fileOrUrl as the run's bootstrap: an http(s) URL, which must be allowed (RdapUrlProblem,
// as an "RDAP bootstrap URL"), to fetch when a TLD first needs it; or a file, read now. The
// person's text when it cannot be used.
std::optional<std::string> UseBootstrap(CheckSettings& settings, const std::string& fileOrUrl);

}  // namespace velmoro
