#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "DefaultDictionary.h"
#include "Dictionary.h"
#include "DictionaryInput.h"
#include "Failure.h"
#include "Messages.h"
#include "NameFilter.h"
#include "RandomSource.h"
#include "TerminalText.h"
#include "WordGenerator.h"

namespace velmoro::cli {
namespace {

// Longer words are of no use as names, and the bound keeps one word's memory small.
constexpr std::int32_t kLongestLength = 65536;

struct GenerateOptions {
  bool EnglishOnly = false;
  std::int32_t Count = 10;
  std::int32_t Length = 7;
  std::uint32_t Clock = 0;
  bool ClockGiven = false;
  StartMode Starts = StartMode::Uniform;
  NameFilter Filter;
  std::vector<std::string> Dictionaries;
};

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
  auto dictionary = std::make_unique<TDictionary>();
  if (options.Dictionaries.empty()) {
    LoadDefaultDictionary(*dictionary, options.EnglishOnly);
  } else if (!LoadDictionaries(options.Dictionaries, *dictionary, options.EnglishOnly)) {
    return EXIT_FAILURE;
  }
  ReportRefusedTrigrams(*dictionary);
  if (options.Count == 0) return EXIT_SUCCESS;

  const std::uint32_t clock = options.ClockGiven ? options.Clock : ClockSeconds();
  WordSource source(*dictionary, options.Length, clock, options.Starts);
  if (source.Outcome() != GenerateOutcome::Generated) return Fail({}, MessageFor(source.Outcome()));
  if (source.Mode() != options.Starts) {
    std::fputs(
        "velmoro-cli: the Dictionary has no word-start statistics; starts are drawn by "
        "weight\n",
        stderr);
  }

  WordPrinter print;
  if (options.Filter.IsEmpty()) {
    for (std::int32_t i = 0; i < options.Count && !print.Failed(); ++i) print(source.Next().Text);
    if (!print.Finish()) return Fail("stdout", "Error write file!");
    return EXIT_SUCCESS;
  }

  const SearchResult result =
      FindWords(source, options.Filter, options.Count, CandidateLimit(options.Count),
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
  CLI::App* command = app.add_subcommand(
      "generate", "Generate words from Dictionary files, or from the built-in dictionary");
  command->add_flag("--english", options->EnglishOnly, "Use English symbols only when loading");
  command->add_option("--count", options->Count, "Number of words")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  command->add_option("--length", options->Length, "Maximal word length")
      ->capture_default_str()
      ->check(CLI::Range(std::numeric_limits<std::int32_t>::min(), kLongestLength));
  command->add_option("--clock", options->Clock, "Seed: whole seconds since 1970 (default: now)");
  const std::map<std::string, StartMode> modes{{"uniform", StartMode::Uniform},
                                               {"weighted", StartMode::Weighted},
                                               {"word", StartMode::Word}};
  command
      ->add_option("--starts", options->Starts,
                   "How a word's first three characters are drawn: uniform (every start alike), "
                   "weighted (by weight) or word (where words of the texts start)")
      ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case))
      ->default_str("uniform");
  NameFilter& filter = options->Filter;
  command->add_option("--min-length", filter.MinLength, "Only words of at least N characters")
      ->check(CLI::NonNegativeNumber);
  command->add_option("--prefix", filter.Prefix, "Only words that start with TEXT");
  command->add_option("--suffix", filter.Suffix, "Only words that end with TEXT");
  command->add_option("--contains", filter.Contains, "Only words that contain TEXT");
  command->add_flag("--whole", filter.Whole,
                    "Only words that ended at a word's end, not cut at the maximal length");
  command->add_flag("--unique", filter.Unique, "No word twice");
  command->add_flag("--domain", filter.Domain,
                    "Only words that are valid domain labels, printed in lower case");
  command->add_option("DICT", options->Dictionaries, "Dictionary files, loaded in order");
  command->callback([options, command, &exitCode] {
    options->ClockGiven = command->count("--clock") > 0;
    exitCode = RunGenerate(*options);
  });
}

}  // namespace velmoro::cli
