// SPDX-License-Identifier: MIT
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "Commands.h"
#include "Failure.h"
#include "GenerateOptions.h"
#include "NameScore.h"
#include "NumberOption.h"
#include "RankedCandidates.h"
#include "SystemProcess.h"
#include "TerminalText.h"

namespace velmoro::cli {
namespace {

// A Best value above zero switches RunGenerate to ranked output and takes the place of
// Generate.Count.
struct GenerateCommandOptions {
  GenerateOptions Generate;
  std::int32_t Best = 0;  // 0: words in the order made
  bool Scores = false;
};

// Writes each word on a line of its own as soon as it is made: raw bytes into files and pipes,
// escaped where a terminal would act on them.
class WordPrinter {
 public:
  // Whether to escape is decided once, here, from whether stdout is a terminal.
  WordPrinter() : escape_(IsTerminal(stdout)) {}

  void operator()(const std::string& word) { Print(word, ""); }
  // The word, a tab and the score.
  void operator()(const std::string& word, const std::optional<double>& score) {
    Print(word, "\t" + ScoreText(score));
  }
  // The stream's error flag stays set after any failed write, so loops can test it to stop early.
  bool Failed() const { return std::ferror(stdout) != 0; }
  // Flushes first, so that a write error which only shows when buffered output leaves is also
  // caught.
  bool Finish() const { return std::fflush(stdout) == 0 && !Failed(); }

 private:
  // On a terminal, the whole line is built and passed to WriteOut. Otherwise the bytes go out
  // unchanged through fwrite, including any embedded NUL, with no per-call check; Failed picks up
  // an error later.
  void Print(const std::string& word, const std::string& after) {
    if (escape_) {
      WriteOut(stdout, EscapeForTerminal(word, TerminalText::Word) + after + '\n');
      return;
    }
    std::fwrite(word.data(), 1, word.size(), stdout);
    std::fwrite(after.data(), 1, after.size(), stdout);
    std::fputc('\n', stdout);
  }

  bool escape_;
};

// For example, found 3 and wanted 10 prints "Only 3 of 10 words matched." and gives the failure
// status.
int ReportShortfall(std::int64_t found, std::int32_t wanted) {
  std::fprintf(stderr, "Only %lld of %d words matched.\n", static_cast<long long>(found), wanted);
  return EXIT_FAILURE;
}

// The first count names in brand order, batch by batch.
int PrintBest(WordSource& source, CandidateFilter& filter, const NameScorer& scorer,
              std::int32_t count, bool scores) {
  RankedCandidates ranked(source, filter, scorer, kBestFirstBatch, CandidateLimit(count));
  WordPrinter print;
  std::int32_t printed = 0;
  // Stops after count names, at the first write error, or as soon as ranked has no more names.
  for (; printed < count && !print.Failed(); ++printed) {
    auto name = ranked.Next();
    if (!name) break;
    scores ? print(name->Text, name->Score) : print(name->Text);
  }
  if (!print.Finish()) return Fail("stdout", "Error write file!");
  // A write failure is reported ahead of a shortfall, because a failed write also leaves printed
  // below count.
  return printed < count ? ReportShortfall(printed, count) : EXIT_SUCCESS;
}

int RunGenerate(GenerateCommandOptions& command) {
  GenerateOptions& options = command.Generate;
  // From here on, options.Count serves both paths. --best and --count exclude each other at
  // parsing, so only one of them is ever set.
  if (command.Best > 0) options.Count = command.Best;
  // Loaded as scored whenever names will be scored, so that the word starts needed by the score
  // mode come in too.
  const auto dictionary = LoadDictionaryFor(options, command.Best > 0 || command.Scores);
  if (!dictionary) return EXIT_FAILURE;
  Screening screen;
  // The screen is built before the zero-count return, so an unreadable avoid file or a missing
  // word list still fails a --count 0 run.
  if (const auto failed = BuildScreen(*dictionary, options, screen)) return *failed;
  if (options.Count == 0) return EXIT_SUCCESS;
  auto source = WordSourceFor(*dictionary, options);
  if (!source) return EXIT_FAILURE;
  std::optional<NameScorer> scorer;
  // The scorer is left empty unless --best or --scores asks for it; printWord relies on that to
  // print bare words.
  if (command.Best > 0 || command.Scores) scorer.emplace(*dictionary, ScoreMode(options));
  const NameScreen* screening = screen.Active();

  if (command.Best > 0) {
    CandidateFilter filter(options.Filter, screening);
    // The scorer is always set here, because a Best above zero emplaced it.
    return PrintBest(*source, filter, *scorer, options.Count, command.Scores);
  }

  WordPrinter print;
  const auto printWord = [&](const std::string& word) {
    if (scorer) {
      print(word, scorer->Score(word));
    } else {
      print(word);
    }
  };
  // With no filter and no screen, every word qualifies, so the first Count words of the source are
  // printed directly without FindWords.
  if (options.Filter.IsEmpty() && screening == nullptr) {
    for (std::int32_t i = 0; i < options.Count && !print.Failed(); ++i) {
      printWord(source->Next().Text);
    }
    if (!print.Finish()) return Fail("stdout", "Error write file!");
    return EXIT_SUCCESS;
  }

  // The callback hands back false once a write has failed.
  const SearchResult result = FindWords(
      *source, options.Filter, options.Count, CandidateLimit(options.Count),
      [&](const std::string& word) {
        printWord(word);
        return !print.Failed();
      },
      screening);
  if (!print.Finish()) return Fail("stdout", "Error write file!");
  if (result.Found < options.Count) return ReportShortfall(result.Found, options.Count);
  return EXIT_SUCCESS;
}

}  // namespace

void AddGenerateCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<GenerateCommandOptions>();
  CLI::App* command = app.add_subcommand(kGenerateSummary.Name, kGenerateSummary.Description);
  command->add_flag("--english", options->Generate.EnglishOnly,
                    "Use English symbols only when loading");
  CLI::Option* count =
      AddNumberOption(*command, "--count", options->Generate.Count, "Number of words", 0,
                      std::numeric_limits<std::int32_t>::max());
  AddGenerateOptions(*command, options->Generate);
  // Accepts 1 to 1000000 and cannot be combined with --count.
  AddNumberOption(*command, "--best", options->Best,
                  "Print N words best first for brands: from batches of 400 names, the less "
                  "word-like first, varied in starts and endings (instead of --count)",
                  1, 1000000, false)
      ->excludes(count);
  command->add_flag("--scores", options->Scores, "Print each word's score after a tab");
  // NoteClockGiven runs before RunGenerate, so ClockGiven and StartsGiven reflect the command line
  // that was parsed.
  command->callback([options, command, &exitCode] {
    NoteClockGiven(*command, options->Generate);
    exitCode = RunGenerate(*options);
  });
}

}  // namespace velmoro::cli
