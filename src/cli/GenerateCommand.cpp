#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "DefaultDictionary.h"
#include "Dictionary.h"
#include "DictionaryInput.h"
#include "Failure.h"
#include "Messages.h"
#include "RandomSource.h"
#include "WordGenerator.h"

namespace velmoro::cli {
namespace {

struct GenerateOptions {
  bool EnglishOnly = false;
  std::int32_t Count = 10;
  std::int32_t Length = 7;
  std::uint32_t Clock = 0;
  bool ClockGiven = false;
  std::vector<std::string> Dictionaries;
};

int RunGenerate(const GenerateOptions& options) {
  auto dictionary = std::make_unique<TDictionary>();
  if (options.Dictionaries.empty()) {
    LoadDefaultDictionary(*dictionary, options.EnglishOnly);
  } else if (!LoadDictionaries(options.Dictionaries, *dictionary, options.EnglishOnly)) {
    return EXIT_FAILURE;
  }

  const std::uint32_t clock = options.ClockGiven ? options.Clock : ClockSeconds();
  const GenerateResult result = GenerateWords(*dictionary, options.Count, options.Length, clock);
  if (result.Outcome != GenerateOutcome::Generated) return Fail({}, MessageFor(result.Outcome));

  // Words are raw bytes as stored, so they are written unchanged.
  for (const std::string& word : result.Words) {
    std::fwrite(word.data(), 1, word.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail("stdout", "Error write file!");
  return EXIT_SUCCESS;
}

}  // namespace

void AddGenerateCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App* command = app.add_subcommand(
      "generate", "Generate words from Dictionary files, or from the built-in dictionary");
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only when loading");
  command->add_option("--count", options->Count, "Number of words")->capture_default_str();
  command->add_option("--length", options->Length, "Maximal word length")->capture_default_str();
  command->add_option("--clock", options->Clock, "Seed: whole seconds since 1970 (default: now)");
  command->add_option("DICT", options->Dictionaries, "Dictionary files, loaded in order");
  command->callback([options, command, &exitCode] {
    options->ClockGiven = command->count("--clock") > 0;
    exitCode = RunGenerate(*options);
  });
}

}  // namespace velmoro::cli
