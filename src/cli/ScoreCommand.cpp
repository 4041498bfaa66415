// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "Failure.h"
#include "GenerateOptions.h"
#include "NameScore.h"
#include "SystemProcess.h"
#include "TerminalText.h"

namespace velmoro::cli {
namespace {

struct ScoreOptions {
  // --english, --starts, --languages, --avoid-words, --avoid and the Dictionaries; every name is
  // judged as --distinct --clean would judge it.
  GenerateOptions Generate;
  std::vector<std::string> Names;
  std::vector<std::string> Arguments;  // Dictionaries, then the names after "--"
  // For each argument as it was parsed: whether "--" came before it.
  std::vector<bool> AfterMark;
  std::string FirstName;
};

int RunScore(ScoreOptions& options) {
  options.Generate.Distinct = true;
  options.Generate.Clean = true;
  const auto dictionary = LoadDictionaryFor(options.Generate, true);
  if (!dictionary) return EXIT_FAILURE;
  Screening screening;
  if (const auto failed = BuildScreen(*dictionary, options.Generate, screening)) return *failed;
  const NameScorer scorer(*dictionary, ScoreMode(options.Generate));
  ScorePercentiles percentiles(scorer, *dictionary);
  const bool escape = IsTerminal(stdout);

  const auto scoreOne = [&](const std::string& name) {
    const std::optional<double> score = scorer.Score(name);
    std::string percentile = "-";
    if (score) {
      char text[16];
      std::snprintf(text, sizeof text, "%.1f",
                    percentiles.Percentile(*score, static_cast<std::int32_t>(name.size())));
      percentile = text;
    }
    const std::string line = (escape ? EscapeForTerminal(name, TerminalText::Word) : name) + '\t' +
                             ScoreText(score) + '\t' + percentile + '\t' +
                             screening.Screen.Reason(name).value_or("ok") + '\n';
    return WriteOut(stdout, line) && std::ferror(stdout) == 0;
  };

  bool written = true;
  if (!options.Names.empty()) {
    for (const std::string& name : options.Names) written = written && scoreOne(name);
  } else {
    for (std::string line; written && std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) written = scoreOne(line);
    }
  }
  if (!written || std::fflush(stdout) != 0) return Fail("stdout", "Error write file!");
  return EXIT_SUCCESS;
}

}  // namespace

void AddScoreCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ScoreOptions>();
  CLI::App* command = app.add_subcommand(kScoreSummary.Name, kScoreSummary.Description);
  command->add_flag("--english", options->Generate.EnglishOnly,
                    "Use English symbols only when loading");
  AddStartsOption(*command, options->Generate.Starts, "The start mode names are scored under",
                  "word, or weighted for a Dictionary without word starts");
  // Accepted, so that the options of a generate or find line work here too; score judges every
  // name as --distinct would, always.
  command->add_flag("--distinct", options->Generate.Distinct,
                    "Always on: say why --distinct would reject a name");
  AddLanguagesOption(*command, options->Generate);
  command->add_option("--avoid-words", options->Generate.AvoidWordsFile,
                      "Say avoid for a name that is a word of FILE (one a line, any case)");
  command->add_option("--avoid", options->Generate.AvoidFile,
                      "Say avoid for a name that contains a line of FILE (any case)");
  // CLI11 hands every positional argument to the first list, DICT, whether or not "--" came
  // before it, but keeps the "--" among the unparsed arguments (as long as a positional, NAME,
  // still waits for a value). A validator run as each argument is parsed notes which side of it
  // the argument stood on. Validators run again once parsing ends, for the same arguments in
  // order, so only the first notes count.
  command->validate_positionals();
  command
      ->add_option("DICT", options->Arguments,
                   "Dictionary files, loaded in order (the built-in dictionary when none is given)")
      ->check(CLI::Validator(
          [options, command](std::string&) {
            const std::vector<std::string> unparsed = command->remaining();
            options->AfterMark.push_back(std::find(unparsed.begin(), unparsed.end(), "--") !=
                                         unparsed.end());
            return std::string();
          },
          ""));
  // Takes no value itself: all of them go to DICT and are sorted out by the notes.
  command->add_option("NAME", options->FirstName,
                      "Names to score, after --; read from standard input, one a line, when none "
                      "is given");
  command->callback([options, command, &exitCode] {
    options->Generate.StartsGiven = command->count("--starts") > 0;
    for (std::size_t i = 0; i < options->Arguments.size(); ++i) {
      (options->AfterMark[i] ? options->Names : options->Generate.Dictionaries)
          .push_back(options->Arguments[i]);
    }
    exitCode = RunScore(*options);
  });
}

}  // namespace velmoro::cli
