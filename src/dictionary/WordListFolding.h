// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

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
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool plain = !line.empty();
    for (const char c : line) plain = plain && c >= 'a' && c <= 'z';
    // Most entries are plain words in lower case, which need no folding.
    if (plain) {
      word(line);
    } else if (!line.empty()) {
      const FoldedEntry folded(line, folding);
      for (std::size_t i = 0; i < folded.Count(); ++i) word(folded[i]);
    }
  }
}

}  // namespace velmoro
