// SPDX-License-Identifier: MIT
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "Commands.h"
#include "Failure.h"
#include "GenerateOptions.h"
#include "TerminalText.h"

namespace velmoro::cli {
namespace {

// Writes each word on a line of its own as soon as it is made: raw bytes into files and pipes,
// escaped where a terminal would act on them.
class WordPrinter {
 public:
  WordPrinter() : escape_(IsTerminal(stdout)) {}

  void operator()(const std::string& word) {
    const std::string shown = escape_ ? EscapeForTerminal(word, TerminalText::Word) : word;
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
  }
  bool Failed() const { return std::ferror(stdout) != 0; }
  bool Finish() const { return std::fflush(stdout) == 0 && !Failed(); }

 private:
  bool escape_;
};

int RunGenerate(const GenerateOptions& options) {
  const auto dictionary = LoadDictionaryFor(options);
  if (!dictionary) return EXIT_FAILURE;
  if (options.Count == 0) return EXIT_SUCCESS;
  auto source = WordSourceFor(*dictionary, options);
  if (!source) return EXIT_FAILURE;

  WordPrinter print;
  if (options.Filter.IsEmpty()) {
    for (std::int32_t i = 0; i < options.Count && !print.Failed(); ++i) print(source->Next().Text);
    if (!print.Finish()) return Fail("stdout", "Error write file!");
    return EXIT_SUCCESS;
  }

  const SearchResult result =
      FindWords(*source, options.Filter, options.Count, CandidateLimit(options.Count),
                [&](const std::string& word) {
                  print(word);
                  return !print.Failed();
                });
  if (!print.Finish()) return Fail("stdout", "Error write file!");
  if (result.Found < options.Count) {
    std::fprintf(stderr, "Only %lld of %d words matched.\n", static_cast<long long>(result.Found),
                 options.Count);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

void AddGenerateCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App* command = app.add_subcommand(kGenerateSummary.Name, kGenerateSummary.Description);
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only when loading");
  command->add_option("--count", options->Count, "Number of words")
      ->capture_default_str()
      ->check(CLI::Range(0, std::numeric_limits<std::int32_t>::max()));
  AddGenerateOptions(*command, *options);
  command->callback([options, command, &exitCode] {
    NoteClockGiven(*command, *options);
    exitCode = RunGenerate(*options);
  });
}

}  // namespace velmoro::cli
