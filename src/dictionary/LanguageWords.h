// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "WordBatches.h"
#include "WordTable.h"

namespace velmoro {

// A word list of a Debian package, installed in the word list folder.
struct WordListFile {
  std::string_view File;
  std::string_view Package;
};

// A language whose words names must not be. English is the built-in dictionary's own word list
// (wamerican), built into the program; the others are read from their Debian packages.
struct Language {
  std::string_view Code;
  std::string_view Name;
  std::array<WordListFile, 2> Lists;  // unused ones are empty; none for the built-in list
  bool CapitalisedAreWords = false;   // German writes nouns with a capital
};

// Every language there is a word list for, English first.
std::span<const Language> KnownLanguages();
const Language* FindLanguage(std::string_view code);

// Where the word lists are: /usr/share/dict, or the folder VELMORO_DICT_DIR names.
std::string WordListFolder();
// Where what a run made of each list is kept for the next (see LoadLanguages): word-lists in the
// user's cache folder; nothing without one.
std::optional<std::string> WordListCacheFolder();

// A chosen language whose list is not installed.
struct MissingWordList {
  const Language* Of = nullptr;
  std::string Path;
  std::string_view Package;
};
// "The German word list /usr/share/dict/ngerman is missing: install the package wngerman."
std::string MessageFor(const MissingWordList& missing);

// The words of the chosen languages, as names are compared with them: the table's bit i stands
// for Chosen()[i]. Also the endings of each language's words that inflected words share most.
class LanguageWords {
 public:
  static constexpr std::size_t kMostLanguages = 7;
  // How many of a language's most frequent three-letter word endings a name must not have.
  static constexpr std::size_t kCommonEndings = 20;

  std::span<const Language* const> Chosen() const { return chosen_; }
  const WordTable& Words() const { return words_; }
  // Whether a language's word may have the hash, answered from the cache.
  const WordPresence& Presence() const { return presence_; }
  // The common endings of Chosen()[i], most frequent first.
  const std::vector<std::string>& CommonEndings(std::size_t i) const { return endings_[i]; }
  // The common ending of any chosen language that name (ASCII letters in any case) ends in.
  std::optional<std::string_view> CommonEndingOf(std::string_view name) const;

  // Adds a language from the text of its word lists.
  void Add(const Language& language, std::span<const std::string_view> lists);

 private:
  friend std::variant<LanguageWords, MissingWordList> LoadLanguages(
      std::span<const std::string> codes, const std::string& folder,
      const std::optional<std::string>& cacheFolder);
  // How many distinct words of a language end in each three letters.
  using EndingCounts = std::vector<std::uint32_t>;
  static constexpr std::size_t kEndings = 26 * 26 * 26;

  // Makes room for the words of lists of bytes in all beside those there already.
  void MakeRoom(std::size_t bytes);
  // Puts the words of batches in the table until no more come; a batch's source is its language's
  // index in Chosen(), and of counts too.
  void Fill(WordBatches& batches, std::span<EndingCounts> counts);
  // The common endings of the next language.
  void AddEndings(std::span<const std::uint32_t> counts);

  std::vector<const Language*> chosen_;
  WordTable words_;
  WordPresence presence_{0};
  std::vector<std::vector<std::string>> endings_;
  std::bitset<kEndings> anyEnding_;
};

// The words of the languages of codes (each a code of KnownLanguages, at most once), read from
// folder; the first list that is not there when one is missing. With a cacheFolder, the words of
// each list are kept there, and read back while the list is the same (by its path, size and time
// of change): reading and folding all seven lists costs a run about 100 ms of processor time.
std::variant<LanguageWords, MissingWordList> LoadLanguages(
    std::span<const std::string> codes, const std::string& folder,
    const std::optional<std::string>& cacheFolder = std::nullopt);

}  // namespace velmoro
