// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LanguageWords.h"
#include "WordSet.h"

namespace velmoro {

// One edit that turns a word into a name: the name is the word with a letter dropped (Drop), two
// neighbouring letters swapped (Swap), one letter changed (Change) or one added (Add). Position
// and Letter say where in the word and which letter of the word.
struct WordEdit {
  enum Kind : std::uint8_t { Drop, Swap, Change, Add } Kind = Drop;
  std::uint32_t Position = 0;
  char Letter = 0;
};

// The word that edit turns into name (ASCII letters upper case in both).
std::string WordBefore(std::string_view name, const WordEdit& edit);

// Calls visit(hash, edit) for every word of at least four letters that one edit turns into name,
// whose ASCII letters are upper case: the word loses a letter or two neighbours swap; for names
// of seven letters or more also a letter changes or one is added. (A short coined name is nearly
// always one changed letter from some word.) Letters added back are A to Z. The hash is
// WordSet::HashOf of the word; words may come more than once. visit returns false to stop.
template <typename Visit>
void ForEachWordBefore(std::string_view name, Visit visit);

// What --distinct keeps out: a name that is a word of a chosen language or of the learned texts,
// a typo of such a word (see ForEachWordBefore), or an inflected word: one that ends in an
// English inflection after two letters that hold a vowel, or in one of a chosen language's common
// endings.
class DistinctNames {
 public:
  // languages and learned (which may be null) must outlive it. Not for several threads at once.
  DistinctNames(const LanguageWords& languages, const WordSet* learned);

  bool Rejects(std::string_view name) const;
  // The first reason to reject name, or nothing: "word:LANG", "word:learned",
  // "typo:LANG:WORD", "typo:learned" or "ending:SUFFIX".
  std::optional<std::string> Reason(std::string_view name) const;

  // The inflection name ends in after two letters that hold a vowel, or else the common ending.
  std::optional<std::string_view> EndingOf(std::string_view name) const;

 private:
  bool Holds(std::uint64_t hash) const {
    return languages_.Words().ListsOf(hash) != 0 ||
           (learned_ != nullptr && learned_->Contains(hash));
  }

  // Whether any word may have the hash (see WordPresence), so that nearly all of a name's hundreds
  // of one-edit neighbours are dismissed without a probe of the tables.
  bool MayHold(std::uint64_t hash) const {
    return languages_.Presence().MayHold(hash) || learnedPresence_.MayHold(hash);
  }

  const LanguageWords& languages_;
  const WordSet* learned_;
  WordPresence learnedPresence_;
  // Hashes waiting for their probes, so that their cache misses overlap.
  mutable std::array<std::uint64_t, 256> pending_{};
};

template <typename Visit>
void ForEachWordBefore(std::string_view name, Visit visit) {
  const std::size_t n = name.size();
  if (n < 3) return;
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(name[i]); };
  // prefix[i] is the hash of the first i characters; the rest of a word is hashed from there.
  constexpr std::size_t kLongest = 64;
  std::array<std::uint64_t, kLongest + 1> prefixStorage;
  std::vector<std::uint64_t> longPrefix;
  std::uint64_t* prefix = prefixStorage.data();
  if (n > kLongest) {
    longPrefix.resize(n + 1);
    prefix = longPrefix.data();
  }
  prefix[0] = WordSet::kHashStart;
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = WordSet::Step(prefix[i], at(i));
  const auto rest = [&](std::uint64_t hash, std::size_t from) {
    for (std::size_t k = from; k < n; ++k) hash = WordSet::Step(hash, at(k));
    return hash;
  };
  const auto position = [](std::size_t i) { return static_cast<std::uint32_t>(i); };
  // The word has one letter more: the name dropped it.
  for (std::size_t i = 0; i <= n; ++i) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::uint64_t hash =
          rest(WordSet::Step(prefix[i], static_cast<std::uint8_t>(letter)), i);
      if (!visit(hash, WordEdit{WordEdit::Drop, position(i), letter})) return;
    }
  }
  if (n >= 4) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (at(i) == at(i + 1)) continue;
      const std::uint64_t hash =
          rest(WordSet::Step(WordSet::Step(prefix[i], at(i + 1)), at(i)), i + 2);
      if (!visit(hash, WordEdit{WordEdit::Swap, position(i), 0})) return;
    }
  }
  if (n < 7) return;
  for (std::size_t i = 0; i < n; ++i) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (static_cast<std::uint8_t>(letter) == at(i)) continue;
      const std::uint64_t hash =
          rest(WordSet::Step(prefix[i], static_cast<std::uint8_t>(letter)), i + 1);
      if (!visit(hash, WordEdit{WordEdit::Change, position(i), letter})) return;
    }
  }
  // The word has one letter less: the name added one.
  for (std::size_t i = 0; i < n; ++i) {
    if (!visit(rest(prefix[i], i + 1), WordEdit{WordEdit::Add, position(i), 0})) return;
  }
}

}  // namespace velmoro
