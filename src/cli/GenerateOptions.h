// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "DistinctNames.h"
#include "LanguageWords.h"
#include "NameFilter.h"
#include "NameScreen.h"
#include "WordGenerator.h"

namespace velmoro::cli {

// What `generate` and `find` ask of the generator.
struct GenerateOptions {
  bool EnglishOnly = false;
  std::int32_t Count = 10;
  std::int32_t Length = 7;
  std::uint32_t Clock = 0;
  bool ClockGiven = false;
  StartMode Starts = StartMode::Uniform;
  bool StartsGiven = false;
  NameFilter Filter;
  // What the names must not be or contain.
  bool Novel = false;  // no word of the Dictionary's texts or of AvoidWordsFile
  bool Clean = false;  // nothing of the built-in offensive list
  std::string AvoidWordsFile;
  std::string AvoidFile;  // nothing that contains one of its lines
  // No word of Languages or of the Dictionary's texts, no typo of one, no inflected word.
  bool Distinct = false;
  std::vector<std::string> Languages{"en"};
  std::vector<std::string> Dictionaries;
};

// What the options keep out of names, with the word lists it needs. It refers to itself, so it
// stays where it was built.
struct Screening {
  std::optional<LanguageWords> Languages;
  std::optional<DistinctNames> Distinct;
  NameScreen Screen;

  Screening() = default;
  Screening(const Screening&) = delete;
  Screening& operator=(const Screening&) = delete;
  // The screen, or nothing when it keeps nothing out.
  const NameScreen* Active() const { return Screen.IsEmpty() ? nullptr : &Screen; }
};

// Adds the generator's options to command, all but --english and --count, which each command
// puts first.
void AddGenerateOptions(CLI::App& command, GenerateOptions& options);
// Adds --allow-words, --allow-offensive and --allow-near-words, which turn off Novel, Clean and
// Distinct, for a command where they are on by default.
void AddAllowOptions(CLI::App& command, GenerateOptions& options);
// Adds --languages.
void AddLanguagesOption(CLI::App& command, GenerateOptions& options);
// To be called from the command's callback, once the options are parsed: notes whether --clock
// and --starts were given.
void NoteClockGiven(const CLI::App& command, GenerateOptions& options);

// What --novel, --clean, --avoid-words, --avoid and --distinct keep out, for this Dictionary (which
// the screen refers to). The exit status of the failure, which is reported, when a file could not
// be read (1) or a language's word list is not installed (2).
std::optional<int> BuildScreen(const TDictionary& dictionary, const GenerateOptions& options,
                               Screening& screening);
// --starts with the three modes as people type them; defaultText says what applies without it.
void AddStartsOption(CLI::App& command, StartMode& starts, const std::string& description,
                     const std::string& defaultText);
// The start mode names are scored under: --starts when given, else word starts.
StartMode ScoreMode(const GenerateOptions& options);

// The Dictionary the options name (the built-in one when they name none), its refused trigrams
// reported; nothing after a file could not be loaded, which is then reported too.
// Word starts are loaded for --starts word and, when names are scored, for the start mode scores
// use; the learned words only for --novel and --distinct.
std::unique_ptr<TDictionary> LoadDictionaryFor(const GenerateOptions& options, bool scored);

// The words of one run; nothing when the Dictionary cannot make any (reported). A Dictionary
// without word-start statistics falls back to drawing starts by weight, which is said once.
std::optional<WordSource> WordSourceFor(const TDictionary& dictionary,
                                        const GenerateOptions& options);

}  // namespace velmoro::cli
