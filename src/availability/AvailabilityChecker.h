// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "CheckClock.h"
#include "CheckSettings.h"
#include "Transport.h"
#include "Verdict.h"
#include "VerdictCache.h"

namespace velmoro {

// The next name to check as a person typed it, or nothing at the end.
using NameSource = std::function<std::optional<std::string>()>;
// Each verdict, in the order of CheckRun::Order. Returning false ends the run: no further name is
// taken and later verdicts are dropped.
using VerdictSink = std::function<bool(const Verdict&)>;
// The same with the place of the verdict's name among the names taken from the source (0 for the
// first), for an order other than theirs.
using IndexedVerdictSink = std::function<bool(std::size_t name, const Verdict&)>;
// Something the person should hear once, such as a cache that stopped working.
using NoticeSink = std::function<void(const std::string&)>;

// In which order verdicts are handed over: that of the names, each as soon as it and every one
// before it are known; or each as soon as it is known, so that a name whose server hangs holds
// back none of the others.
enum class VerdictOrder { Names, AsKnown };

// A query to one server starting or ending, for a window that shows what a run is waiting for.
struct QueryEvent {
  enum class Stage { Started, Ended };
  Stage What = Stage::Started;
  // The same for the start and the end of one query.
  std::uint64_t Id = 0;
  std::string Domain;
  // The server asked, as a person reads it: the RDAP base's host or the WHOIS server's.
  std::string Server;
  // Asked to confirm a source (its TLD's known-taken name), not for one of the names.
  bool Confirmation = false;
};
// Called on the calling thread, as the sink is. A run that stops ends no query it had under way.
using QuerySink = std::function<void(const QueryEvent&)>;

struct CheckRun {
  CheckSettings Settings;
  VerdictOrder Order = VerdictOrder::Names;
  // Queries at once.
  int Jobs = 4;
  // Queries to one server in any one second; 0 for no limit until a server asks for one.
  double Rate = 4;
  // Given to names without a dot.
  std::string Tld = "com";
  // Taken verdicts and confirmed sources are looked up and kept here when set; without it,
  // sources are confirmed for the run only.
  VerdictCache* Cache = nullptr;
  // A stop request, from any thread, ends the run within moments: no further name is taken,
  // queries in flight are aborted, waits are cut short and no further verdict is handed over.
  std::stop_token Stop;
  // Tests bring their own clock and transports; by default real time and the network.
  CheckClock* Clock = nullptr;
  TransportMaker Transports;
  // Told of every query as it starts and ends, when set.
  QuerySink Queries;
};

// Checks names with up to run.Jobs queries at once and hands the verdicts back in run.Order, on the
// calling thread: the sink and the source are called from it alone. Names are taken from the
// source only as jobs become free, so a generator behind it makes no more names than are checked.
// A free verdict is handed over only when its source has recognised its TLD's known-taken name
// (see KnownTakenName) in this run or, with a cache, within the last day. A source that answers
// "not registered" for that name contradicts itself: it loses its confirmation, in the run and in
// the cache, for the rest of the run, and each free verdict of it not yet handed over becomes
// unknown ("SOURCE said KNOWN is not registered"); so the known-taken name is never free.
//
// A window runs it on a thread of its own, with run.Stop from a std::stop_source it keeps: the
// sink posts each verdict to the window's thread (a queued call) and returns true; the window's
// Stop is request_stop(), after which this returns within a second and the thread can be joined.
void CheckAvailability(CheckRun& run, const NameSource& next, const VerdictSink& sink,
                       const NoticeSink& notice);
void CheckAvailability(CheckRun& run, const NameSource& next, const IndexedVerdictSink& sink,
                       const NoticeSink& notice);

}  // namespace velmoro
