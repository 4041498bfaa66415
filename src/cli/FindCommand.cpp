// SPDX-License-Identifier: MIT
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "Commands.h"
#include "Failure.h"
#include "GenerateOptions.h"
#include "NameFilter.h"
#include "RunInterrupts.h"

namespace velmoro::cli {
namespace {

struct FindOptions {
  GenerateOptions Generate;
  CheckOptions Check;
  std::int32_t Count = 0;
  std::int64_t MaxChecks = 0;  // 0: twenty for each name wanted
  bool All = false;
};

// The domains to check, in candidate order: each word that passes the filter on every TLD in
// turn. Ends after maxChecks domains, or when the generator has drawn its candidate limit.
class CandidateDomains {
 public:
  CandidateDomains(WordSource& words, const NameFilter& filter, std::vector<std::string> tlds,
                   std::int64_t candidateLimit, std::int64_t maxChecks)
      : words_(words),
        filter_(filter),
        tlds_(std::move(tlds)),
        nextTld_(tlds_.size()),
        candidatesLeft_(candidateLimit),
        checksLeft_(maxChecks) {}

  std::optional<std::string> operator()() {
    if (checksLeft_ == 0) return std::nullopt;
    while (nextTld_ == tlds_.size()) {
      if (candidatesLeft_ == 0) return std::nullopt;
      --candidatesLeft_;
      if (auto word = filter_.Take(words_.Next())) {
        word_ = std::move(*word);
        nextTld_ = 0;
      }
    }
    --checksLeft_;
    ++checks_;
    return word_ + '.' + tlds_[nextTld_++];
  }
  std::int64_t Checks() const { return checks_; }

 private:
  WordSource& words_;
  CandidateFilter filter_;
  std::vector<std::string> tlds_;
  std::size_t nextTld_;  // tlds_.size() when the next word is to be drawn
  std::string word_;
  std::int64_t candidatesLeft_;
  std::int64_t checksLeft_;
  std::int64_t checks_ = 0;
};

int RunFind(FindOptions& options) {
  // Names to check are domain labels, and a name checked twice says nothing new.
  options.Generate.Filter.Domain = true;
  options.Generate.Filter.Unique = true;
  const auto dictionary = LoadDictionaryFor(options.Generate);
  if (!dictionary) return EXIT_FAILURE;
  std::unique_ptr<VerdictCache> cache;
  auto run = PrepareCheckRun(options.Check, cache);
  if (!run) return EXIT_FAILURE;
  if (options.Count == 0) return EXIT_SUCCESS;
  auto words = WordSourceFor(*dictionary, options.Generate);
  if (!words) return EXIT_FAILURE;

  const std::int64_t maxChecks =
      options.MaxChecks > 0 ? options.MaxChecks : 20 * std::int64_t{options.Count};
  CandidateDomains domains(*words, options.Generate.Filter, *SplitTlds(options.Check.Tld),
                           CandidateLimit(options.Count), maxChecks);
  std::stop_source stop;
  run->Stop = stop.get_token();
  std::mutex output;
  const RunInterrupts interrupts(stop, output);
  VerdictWriter writer(options.Check.Format, stdout);
  ProgressLine progress;
  std::int64_t done = 0;
  std::int64_t free = 0;
  CheckAvailability(
      *run, std::ref(domains),
      [&](const Verdict& verdict) {
        const std::lock_guard<std::mutex> line(output);
        ++done;
        const bool isFree = verdict.Kind == Availability::Free;
        if (isFree) ++free;
        if (isFree || options.All) {
          progress.MakeWayForOutput();
          writer.Write(verdict);
        }
        progress.Show(done, maxChecks, free);
        return writer.Good() && free < options.Count;
      },
      [&](const std::string& notice) {
        progress.Clear();
        ReportNotice(notice);
      });
  progress.Clear();
  if (interrupts.Signal() != 0) return interrupts.ExitStatus();
  if (interrupts.OutputClosed()) return RunInterrupts::ClosedOutputStatus();
  if (!writer.Good()) return Fail("stdout", "Error write file!");
  if (free < options.Count) {
    std::fprintf(stderr, "Found %lld of %d free names in %lld checks.\n",
                 static_cast<long long>(free), options.Count,
                 static_cast<long long>(domains.Checks()));
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

void AddFindCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<FindOptions>();
  options->Generate.Starts = StartMode::Word;
  CLI::App* command = app.add_subcommand(kFindSummary.Name, kFindSummary.Description);
  command->add_flag("--english", options->Generate.EnglishOnly,
                    "Use English symbols only when loading");
  command->add_option("--count", options->Count, "Number of free domains to find")
      ->required()
      ->check(CLI::Range(0, 1000000));
  AddGenerateOptions(*command, options->Generate);
  AddCheckOptions(*command, options->Check, TldOption::EveryName);
  command
      ->add_option("--max-checks", options->MaxChecks,
                   "Most domains to check (default: 20 times --count)")
      ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()));
  command->add_flag("--all", options->All, "Print every verdict, not only the free domains");
  command->callback([options, command, &exitCode] {
    NoteClockGiven(*command, options->Generate);
    exitCode = RunFind(*options);
  });
}

}  // namespace velmoro::cli
