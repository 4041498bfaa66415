// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "WordSet.h"

namespace velmoro {

// How a word list's entries become words that names are compared with.
struct ListFolding {
  // German writes every noun with a capital, so there an entry that is capitalised and otherwise in
  // lower case is a word too; elsewhere an entry with any capital is a name (Kodak, Paris) and no
  // word.
  bool CapitalisedAreWords = false;
};

// Calls word for each word of a word list, one entry a line, in UTF-8 or (line by line, where a
// line is not valid UTF-8) ISO-8859-1. Names are ASCII, so letters are folded to a to z: accents
// are dropped (café gives cafe), ß gives ss, æ ae, œ oe, þ th, and ä, ö and ü give both a, o, u and
// ae, oe, ue, as German domains spell them. An entry is cut into words at anything that is not a
// letter (an apostrophe, a hyphen); an entry that holds a letter of another script is skipped.
// word(text, hash) gets each word's letters, in lower case but for the capital a German noun may
// begin with, and its WordSet::HashOf, made in the same pass over a plain entry.
template <typename Word>
void ForEachListWord(std::string_view text, ListFolding folding, Word word);

// The words of one entry that is not a plain word in lower case, as ForEachListWord gives them;
// none for a name or an entry of another script. Fixed storage: lists have millions of entries.
class FoldedEntry {
 public:
  FoldedEntry(std::string_view entry, ListFolding folding);
  FoldedEntry(const FoldedEntry&) = delete;
  FoldedEntry& operator=(const FoldedEntry&) = delete;

  std::size_t Count() const { return count_; }
  std::string_view operator[](std::size_t i) const {
    return {letters_.data() + words_[i].Start, words_[i].Length};
  }

  // Entries are words; a longer line is no entry of a word list.
  static constexpr std::size_t kLongestEntry = 128;

 private:
  // The word of the letters from start on.
  void AddWord(std::size_t start);
  // The word just added, spelt again with ae, oe, ue for ä, ö, ü, where that differs.
  void AddGermanSpelling(std::span<const std::uint16_t> codes);

  struct Word {
    std::uint16_t Start;
    std::uint16_t Length;
  };
  // Each code point folds to at most two letters, in each of two spellings, and the last letter
  // may be written one past its word; a word is at least one code point and the one that ends it.
  std::array<char, 4 * kLongestEntry + 1> letters_;
  std::array<Word, kLongestEntry> words_;
  std::size_t letterCount_ = 0;
  std::size_t count_ = 0;
};

template <typename Word>
void ForEachListWord(std::string_view text, ListFolding folding, Word word) {
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next != end) {
    const auto* lineEnd = static_cast<const char*>(std::memchr(next, '\n', end - next));
    if (lineEnd == nullptr) lineEnd = end;
    std::string_view line(next, lineEnd - next);
    next = lineEnd == end ? end : lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Most entries are plain words in lower case, and in German many are nouns, capitalised and
    // otherwise in lower case: one pass over such an entry checks and hashes it, as HashOf
    // would its word (in upper case).
    std::uint64_t hash = WordSet::kHashStart;
    std::size_t plain = 0;
    if (const auto first = static_cast<std::uint8_t>(line[0]);
        folding.CapitalisedAreWords && first >= 'A' && first <= 'Z') {
      hash = WordSet::Step(hash, first);
      plain = 1;
    }
    for (; plain < line.size(); ++plain) {
      const auto byte = static_cast<std::uint8_t>(line[plain]);
      if (byte < 'a' || byte > 'z') break;
      hash = WordSet::Step(hash, static_cast<std::uint8_t>(byte - ('a' - 'A')));
    }
    if (plain == line.size()) {
      word(line, hash);
      continue;
    }
    const FoldedEntry folded(line, folding);
    for (std::size_t i = 0; i < folded.Count(); ++i) word(folded[i], WordSet::HashOf(folded[i]));
  }
}

}  // namespace velmoro
