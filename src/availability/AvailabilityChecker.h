// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "DomainChecker.h"
#include "Verdict.h"
#include "VerdictCache.h"

namespace velmoro {

// The next name to check as a person typed it, or nothing at the end.
using NameSource = std::function<std::optional<std::string>()>;
// Each verdict, in the order of the names, as soon as it and every one before it are known.
// Returning false ends the run: no further name is taken and later verdicts are dropped.
using VerdictSink = std::function<bool(const Verdict&)>;
// Something the person should hear once, such as a cache that stopped working.
using NoticeSink = std::function<void(const std::string&)>;

struct CheckRun {
  CheckSettings Settings;
  // Queries at once.
  int Jobs = 4;
  // Queries to one server in any one second; 0 for no limit.
  double Rate = 4;
  // Given to names without a dot.
  std::string Tld = "com";
  // Taken verdicts are looked up and kept here when set.
  VerdictCache* Cache = nullptr;
};

// Checks names on several threads at once and hands the verdicts back in order. Names are taken
// from the source only as threads become free, so a generator behind it makes no more names than
// are checked.
void CheckAvailability(CheckRun& run, const NameSource& next, const VerdictSink& sink,
                       const NoticeSink& notice);

}  // namespace velmoro
