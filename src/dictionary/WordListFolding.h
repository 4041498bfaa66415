// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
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

// The same for one entry that is not a plain word in lower case.
void FoldListEntry(std::string_view entry, ListFolding folding,
                   const std::function<void(std::string_view word)>& word);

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
      FoldListEntry(line, folding, word);
    }
  }
}

}  // namespace velmoro
