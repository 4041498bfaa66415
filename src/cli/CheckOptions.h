// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AvailabilityChecker.h"
#include "ProxyOption.h"
#include "VerdictCache.h"
#include "VerdictWriter.h"

namespace velmoro::cli {

// What `check` and `find` ask of the availability checker.
struct CheckOptions {
  std::string Tld = "com";
  CheckSources Sources = CheckSources::Auto;
  std::string RdapBase;
  std::string RdapBootstrap;
  std::string Server;
  ProxyOption Proxy;
  int Retries = 3;
  int Jobs = 4;
  double Rate = 4;
  VerdictFormat Format = VerdictFormat::Text;
  std::string CacheFile;
  bool NoCache = false;
  std::vector<std::string> KnownTaken;
};

// Whether --tld names the TLDs for names without a dot (check), or the TLDs to try every
// generated name on (find); a comma-separated list either way.
enum class TldOption { NamesWithoutDot, EveryName };

// Adds the checker's options to command.
void AddCheckOptions(CLI::App& command, CheckOptions& options, TldOption tld);

// The TLDs of a comma-separated list, lower case; nothing when one is not a valid label.
std::optional<std::vector<std::string>> SplitTlds(const std::string& list);

// A check run as the options describe it, with the cache it uses (null without one). Nothing,
// after saying why on err, when the run cannot start (an unreadable bootstrap file, an
// RDAP URL that is not allowed). A cache that cannot be opened is reported and the run goes on
// without one. Without --rdap-bootstrap, TLDs without a built-in RDAP base are looked up in IANA's
// bootstrap, fetched when first needed and kept for a day beside the cache.
std::optional<CheckRun> PrepareCheckRun(const CheckOptions& options,
                                        std::unique_ptr<VerdictCache>& cache, std::FILE* err);

}  // namespace velmoro::cli
