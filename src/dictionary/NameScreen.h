// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DistinctNames.h"
#include "TextFile.h"
#include "WordSet.h"

namespace velmoro {

// Finds listed words inside names, without regard to the case of ASCII letters. Each word matches
// anywhere in a name, only at its start, only at its end, or only as the whole name.
class WordMatcher {
 public:
  void AddAnywhere(std::string_view word) { Add(word, Match::Anywhere); }
  void AddWhole(std::string_view word) { Add(word, Match::Whole); }
  void AddAtStart(std::string_view word) { Add(word, Match::AtStart); }
  void AddAtEnd(std::string_view word) { Add(word, Match::AtEnd); }
  // One entry a line: "=word" matches the whole name only, "^word" at its start, "word$" at its
  // end, any other line anywhere; lines that start with "#" and empty lines are skipped, and a
  // carriage return before a line end is not part of the entry.
  void AddList(std::string_view text);

  bool Matches(std::string_view name) const;
  bool IsEmpty() const { return nodes_.size() == 1; }

 private:
  enum Match : std::uint8_t { None = 0, Anywhere = 1, Whole = 2, AtStart = 4, AtEnd = 8 };
  // A letter tree: each node's children sorted by byte, which a linear walk finds quickly since
  // most nodes have one or two.
  struct Node {
    std::vector<std::pair<std::uint8_t, std::int32_t>> Children;
    std::uint8_t Ends = None;
  };
  void Add(std::string_view word, Match match);
  std::int32_t Child(std::int32_t node, std::uint8_t byte) const;

  std::vector<Node> nodes_{Node{}};
};

// The built-in list of offensive English words (data/offensive-words.txt).
const WordMatcher& OffensiveWords();

// What --novel and --clean and their files keep out of the names.
class NameScreen {
 public:
  // --novel: the words of the dictionary (kept by reference) and the given words.
  void RejectWords(const WordSet& learned) { learned_ = &learned; }
  void RejectWord(std::string_view word) { words_.Insert(WordSet::HashOf(word)); }
  // --clean: the built-in list.
  void RejectOffensive() { offensive_ = &OffensiveWords(); }
  // --avoid: names that contain text.
  void RejectContaining(std::string_view text) {
    if (!text.empty()) avoided_.AddAnywhere(text);
  }

  // --distinct: words, typos of words and inflected words (distinct must outlive the screen).
  void RejectNearWords(const DistinctNames& distinct) { distinct_ = &distinct; }

  bool IsEmpty() const {
    return learned_ == nullptr && words_.Size() == 0 && !offensive_ && avoided_.IsEmpty() &&
           distinct_ == nullptr;
  }
  bool Rejects(std::string_view name) const;
  // The first reason to reject name: those of DistinctNames::Reason, "word:learned" for --novel,
  // "offensive", or "avoid" for --avoid and --avoid-words; nothing when it passes.
  std::optional<std::string> Reason(std::string_view name) const;

 private:
  const DistinctNames* distinct_ = nullptr;
  const WordSet* learned_ = nullptr;
  WordSet words_;
  const WordMatcher* offensive_ = nullptr;
  WordMatcher avoided_;
};

}  // namespace velmoro
