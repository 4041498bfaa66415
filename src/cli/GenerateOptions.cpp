// SPDX-License-Identifier: MIT
#include "GenerateOptions.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "DefaultDictionary.h"
#include "DictionaryInput.h"
#include "Failure.h"
#include "Messages.h"
#include "NumberOption.h"
#include "RandomSource.h"

namespace velmoro::cli {
namespace {

// Longer words are of no use as names, and the bound keeps one word's memory small.
constexpr std::int32_t kLongestLength = 65536;

}  // namespace

namespace {

// Built once, on the first call. The CheckedTransformer below matches these keys without regard to
// case, so "WORD" also gives StartMode::Word.
const std::map<std::string, StartMode>& StartModes() {
  static const std::map<std::string, StartMode> modes{{"uniform", StartMode::Uniform},
                                                      {"weighted", StartMode::Weighted},
                                                      {"word", StartMode::Word}};
  return modes;
}

// Finds the key by scanning the values; for example, StartMode::Weighted gives "weighted". Used
// only to build the help text for the default.
std::string StartModeName(StartMode mode) {
  const auto& modes = StartModes();
  return std::find_if(modes.begin(), modes.end(),
                      [mode](const auto& entry) { return entry.second == mode; })
      ->first;
}

}  // namespace

void AddStartsOption(CLI::App& command, StartMode& starts, const std::string& description,
                     const std::string& defaultText) {
  // The transformer turns the typed name into its StartMode and refuses any other text;
  // option_text replaces the type shown in help.
  command.add_option("--starts", starts, description)
      ->transform(CLI::CheckedTransformer(StartModes(), CLI::ignore_case))
      ->option_text("uniform|weighted|word (default: " + defaultText + ")");
}

// The help defaults are taken from options as they stand when this is called, so a command that
// changes Starts or Length beforehand (as `find` sets Starts to Word) shows its own default.
// --length accepts anything from the lowest int32 up to 65536, so 2 is allowed.
void AddGenerateOptions(CLI::App& command, GenerateOptions& options) {
  // Words start with three characters whatever the length, so a length below that is allowed and
  // only the upper bound is worth showing.
  command.add_option("--length", options.Length, "Maximal word length")
      ->check(CLI::Range(std::numeric_limits<std::int32_t>::min(), kLongestLength))
      ->option_text("INT at most " + std::to_string(kLongestLength) +
                    " (default: " + std::to_string(options.Length) + ")");
  // The value alone cannot show whether --clock was given, since 0 is a valid seed; NoteClockGiven
  // records that separately.
  command.add_option("--clock", options.Clock, "Seed: whole seconds since 1970 (default: now)");
  AddStartsOption(command, options.Starts,
                  "How a word's first three characters are drawn: uniform (every start alike), "
                  "weighted (by weight) or word (where words of the texts start)",
                  StartModeName(options.Starts));
  NameFilter& filter = options.Filter;
  // Only the lower bound of 0 matters here; any non-negative int32 is accepted.
  AddNumberOption(command, "--min-length", filter.MinLength, "Only words of at least N characters",
                  0, std::numeric_limits<std::int32_t>::max());
  command.add_option("--prefix", filter.Prefix, "Only words that start with TEXT");
  command.add_option("--suffix", filter.Suffix, "Only words that end with TEXT");
  command.add_option("--contains", filter.Contains, "Only words that contain TEXT");
  command.add_flag("--whole", filter.Whole,
                   "Only words that ended at a word's end, not cut at the maximal length");
  command.add_flag("--unique", filter.Unique, "No word twice");
  command.add_flag("--domain", filter.Domain,
                   "Only words that are valid domain labels, printed in lower case");
  // These flags can only turn screening on; AddAllowOptions provides the way to turn Novel, Clean
  // and Distinct off.
  command.add_flag("--novel", options.Novel,
                   "No word of the Dictionary's texts (and of --avoid-words)");
  command.add_flag("--clean", options.Clean,
                   "No name that holds a word of the built-in list of offensive English words");
  command.add_option("--avoid-words", options.AvoidWordsFile,
                     "No name that is a word of FILE (one a line, any case)");
  command.add_option("--avoid", options.AvoidFile,
                     "No name that contains a line of FILE (any case)");
  command.add_flag("--distinct", options.Distinct,
                   "No word of --languages or of the Dictionary's texts, no typo of one, no name "
                   "that ends like an inflected word");
  AddLanguagesOption(command, options);
  // An empty list makes LoadDictionaryFor use the built-in Dictionary.
  command.add_option("DICT", options.Dictionaries, "Dictionary files, loaded in order");
}

// known joins the codes with commas for the help text; for example, codes x and y give "x,y".
void AddLanguagesOption(CLI::App& command, GenerateOptions& options) {
  std::vector<std::string> codes;
  for (const Language& language : KnownLanguages()) codes.emplace_back(language.Code);
  std::string known;
  for (const std::string& code : codes) known += (known.empty() ? "" : ",") + code;
  // A comma splits one value into several codes. allow_extra_args(false) keeps a following DICT
  // argument from being taken as another language, and IsMember refuses any code that
  // KnownLanguages lacks.
  command
      .add_option("--languages", options.Languages,
                  "Languages whose words, typos of words and common endings --distinct keeps "
                  "out")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::IsMember(codes))
      ->option_text("LANG[,LANG...] of " + known + " (default: en)");
}

// The flag callbacks write through a reference, so options must stay alive until parsing has
// finished.
void AddAllowOptions(CLI::App& command, GenerateOptions& options) {
  command.add_flag_callback(
      "--allow-words", [&options] { options.Novel = false; },
      "Allow names that are words of the Dictionary's texts");
  command.add_flag_callback(
      "--allow-offensive", [&options] { options.Clean = false; },
      "Allow names that hold a word of the offensive list");
  command.add_flag_callback(
      "--allow-near-words", [&options] { options.Distinct = false; },
      "Allow names that are words of --languages, typos of words or inflected words");
}

// For `generate`, which has no --allow-near-words, get_option_no_throw gives null, so --languages
// alone is enough to turn Distinct on. In `find`, --allow-near-words takes precedence over
// --languages.
void NoteClockGiven(const CLI::App& command, GenerateOptions& options) {
  options.ClockGiven = command.count("--clock") > 0;
  options.StartsGiven = command.count("--starts") > 0;
  // Naming languages asks for names apart from their words.
  const CLI::Option* allow = command.get_option_no_throw("--allow-near-words");
  if (command.count("--languages") > 0 && (allow == nullptr || allow->count() == 0)) {
    options.Distinct = true;
  }
}

// Screens in this order: the Dictionary's words, the --avoid-words lines, the offensive list, the
// --avoid lines, then near words. Returns nothing on success, EXIT_FAILURE for an unreadable file,
// and 2 for a missing language word list.
std::optional<int> BuildScreen(const TDictionary& dictionary, const GenerateOptions& options,
                               Screening& screening) {
  NameScreen& screen = screening.Screen;
  // An unreadable file is reported under its path, and the empty result makes the caller return
  // EXIT_FAILURE.
  const auto readLines = [](const std::string& path) {
    auto lines = ReadWordLines(path);
    if (!lines) Fail(path, MessageFor(ReadOutcome::CannotOpen));
    return lines;
  };
  // Depends on the learned words being loaded; LoadDictionaryFor loads them whenever Novel or
  // Distinct is set.
  if (options.Novel) screen.RejectWords(dictionary.Words());
  if (!options.AvoidWordsFile.empty()) {
    const auto words = readLines(options.AvoidWordsFile);
    if (!words) return EXIT_FAILURE;
    for (const std::string& word : *words) screen.RejectWord(word);
  }
  if (options.Clean) screen.RejectOffensive();
  if (!options.AvoidFile.empty()) {
    const auto lines = readLines(options.AvoidFile);
    if (!lines) return EXIT_FAILURE;
    for (const std::string& line : *lines) screen.RejectContaining(line);
  }
  if (options.Distinct) {
    // The result holds either the words of every requested language or the list that is missing.
    auto loaded = LoadLanguages(options.Languages, WordListFolder());
    if (const auto* missing = std::get_if<MissingWordList>(&loaded)) {
      Fail({}, MessageFor(*missing));
      return 2;
    }
    // Languages is filled first because Distinct is built on *screening.Languages. That is why
    // Screening cannot be copied and must stay where it is.
    screening.Languages.emplace(std::move(std::get<LanguageWords>(loaded)));
    screening.Distinct.emplace(*screening.Languages, &dictionary.Words());
    screen.RejectNearWords(*screening.Distinct);
  }
  return std::nullopt;
}

// For example, `generate --scores` without --starts draws starts uniformly but scores names under
// word starts.
StartMode ScoreMode(const GenerateOptions& options) {
  return options.StartsGiven ? options.Starts : StartMode::Word;
}

std::unique_ptr<TDictionary> LoadDictionaryFor(const GenerateOptions& options, bool scored) {
  auto dictionary = std::make_unique<TDictionary>();
  ReadParts parts;
  // With --scores and no --starts, Starts is Uniform but ScoreMode is Word, so word starts are
  // still loaded.
  parts.WordStarts =
      options.Starts == StartMode::Word || (scored && ScoreMode(options) == StartMode::Word);
  parts.Words = options.Novel || options.Distinct;
  // The built-in load has no result to check; only files named on the command line can fail here.
  if (options.Dictionaries.empty()) {
    LoadDefaultDictionary(*dictionary, options.EnglishOnly, parts);
  } else if (!LoadDictionaries(options.Dictionaries, *dictionary, options.EnglishOnly, parts)) {
    return nullptr;
  }
  // Refused trigrams are reported once, after every file has been loaded.
  ReportRefusedTrigrams(*dictionary);
  return dictionary;
}

std::optional<WordSource> WordSourceFor(const TDictionary& dictionary,
                                        const GenerateOptions& options) {
  // An explicit --clock is used even when it is 0, because ClockGiven is tracked separately from
  // the value.
  const std::uint32_t clock = options.ClockGiven ? options.Clock : ClockSeconds();
  std::optional<WordSource> source(std::in_place, dictionary, options.Length, clock,
                                   options.Starts);
  // The reason the Dictionary cannot make words is reported, and no source is returned.
  if (source->Outcome() != GenerateOutcome::Generated) {
    Fail({}, MessageFor(source->Outcome()));
    return std::nullopt;
  }
  // A mode other than the one asked for is the weight fallback; it is reported once for each call.
  if (source->Mode() != options.Starts) {
    std::fputs(
        "velmoro-cli: the Dictionary has no word-start statistics; starts are drawn by "
        "weight\n",
        stderr);
  }
  return source;
}

}  // namespace velmoro::cli
