// SPDX-License-Identifier: MIT
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "CheckReport.h"
#include "Commands.h"
#include "GenerateOptions.h"
#include "NameFilter.h"
#include "NameScore.h"
#include "NameScreen.h"
#include "NumberOption.h"
#include "RankedCandidates.h"

namespace velmoro::cli {
namespace {

struct FindOptions {
  GenerateOptions Generate;
  CheckOptions Check;
  std::int32_t Count = 0;
  std::int64_t MaxChecks = 0;  // 0: twenty for each name wanted
  bool All = false;
};

// The domains to check, in candidate order: each name that RankedCandidates hands out (best first
// within each batch) on every TLD in turn. Ends after maxChecks domains, or when the candidates
// end. The score of each domain handed out waits for its verdict, which names it by its place.
class CandidateDomains {
 public:
  CandidateDomains(RankedCandidates& names, std::vector<std::string> tlds, std::int64_t maxChecks)
      : names_(names), tlds_(std::move(tlds)), nextTld_(tlds_.size()), checksLeft_(maxChecks) {}

  std::optional<std::string> operator()() {
    if (checksLeft_ == 0) return std::nullopt;
    if (nextTld_ == tlds_.size()) {
      auto name = names_.Next();
      if (!name) return std::nullopt;
      name_ = std::move(*name);
      nextTld_ = 0;
    }
    --checksLeft_;
    scores_.emplace(static_cast<std::size_t>(checks_++), name_.Score);
    return name_.Text + '.' + tlds_[nextTld_++];
  }
  std::int64_t Checks() const { return checks_; }
  // The score of the name of the domain handed out at place (0 for the first), once its verdict
  // has come.
  std::optional<double> TakeScore(std::size_t place) {
    const auto found = scores_.find(place);
    if (found == scores_.end()) return std::nullopt;
    const std::optional<double> score = found->second;
    scores_.erase(found);
    return score;
  }

 private:
  RankedCandidates& names_;
  std::vector<std::string> tlds_;
  std::size_t nextTld_;  // tlds_.size() when the next name is to be taken
  ScoredName name_;
  std::int64_t checksLeft_;
  std::int64_t checks_ = 0;
  std::map<std::size_t, std::optional<double>> scores_;
};

int RunFind(FindOptions& options, const CommandStreams& streams) {
  // Names to check are domain labels, and a name checked twice says nothing new.
  options.Generate.Filter.Domain = true;
  options.Generate.Filter.Unique = true;
  const auto dictionary = LoadDictionaryFor(options.Generate, true);
  if (!dictionary) return EXIT_FAILURE;
  std::unique_ptr<VerdictCache> cache;
  auto run = PrepareCheckRun(options.Check, cache, streams.Err);
  if (!run) return EXIT_FAILURE;
  if (options.Count == 0) return EXIT_SUCCESS;
  Screening screen;
  if (const auto failed = BuildScreen(*dictionary, options.Generate, screen)) return *failed;
  auto words = WordSourceFor(*dictionary, options.Generate);
  if (!words) return EXIT_FAILURE;

  const NameScorer scorer(*dictionary, ScoreMode(options.Generate));
  CandidateFilter filter(options.Generate.Filter, screen.Active());
  // A batch keeps every job busy for a while before the next is drawn and ranked.
  RankedCandidates ranked(*words, filter, scorer, 20 * std::int64_t{options.Check.Jobs},
                          CandidateLimit(options.Count));
  const std::int64_t maxChecks =
      options.MaxChecks > 0 ? options.MaxChecks : 20 * std::int64_t{options.Count};
  CandidateDomains domains(ranked, *SplitTlds(options.Check.Tld), maxChecks);
  CheckReport report(options.Check.Format, VerdictFields::WithScore, streams);
  // Without --all only free domains are printed: each as soon as it is known, so that a
  // candidate whose query hangs holds back none after it.
  run->Order = options.All ? VerdictOrder::Names : VerdictOrder::AsKnown;
  const auto failed =
      report.Run(*run, std::ref(domains), [&](std::size_t place, const Verdict& verdict) {
        const std::optional<double> score = domains.TakeScore(place);
        const bool shown = verdict.Kind == Availability::Free || options.All;
        return report.Add(verdict, shown, score, maxChecks) && report.Free() < options.Count;
      });
  if (failed) return *failed;
  if (report.Free() < options.Count) {
    report.Say("Found " + std::to_string(report.Free()) + " of " + std::to_string(options.Count) +
               " free names in " + std::to_string(domains.Checks()) + " checks.");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

void AddFindCommand(CLI::App& app, int& exitCode, const CommandStreams& streams) {
  auto options = std::make_shared<FindOptions>();
  options->Generate.Starts = StartMode::Word;
  // Names worth keeping: no word, no typo or inflection of one, nothing offensive, unless the
  // person allows them.
  options->Generate.Novel = true;
  options->Generate.Clean = true;
  options->Generate.Distinct = true;
  CLI::App* command = app.add_subcommand(kFindSummary.Name, kFindSummary.Description);
  command->add_flag("--english", options->Generate.EnglishOnly,
                    "Use English symbols only when loading");
  AddNumberOption(*command, "--count", options->Count, "Number of free domains to find (required)",
                  0, 1000000, false)
      ->required();
  AddGenerateOptions(*command, options->Generate);
  AddAllowOptions(*command, options->Generate);
  AddCheckOptions(*command, options->Check, TldOption::EveryName);
  AddNumberOption(*command, "--max-checks", options->MaxChecks,
                  "Most domains to check (default: 20 times --count)", std::int64_t{1},
                  std::numeric_limits<std::int64_t>::max(), false);
  command->add_flag("--all", options->All, "Print every verdict, not only the free domains");
  command->callback([options, command, streams, &exitCode] {
    NoteClockGiven(*command, options->Generate);
    exitCode = RunFind(*options, streams);
  });
}

}  // namespace velmoro::cli
