// SPDX-License-Identifier: MIT
#include "NameScreen.h"

#include <algorithm>

namespace velmoro {

// Generated at build time from data/offensive-words.txt.
extern const std::string_view kOffensiveWordList;

namespace {

constexpr std::uint8_t Fold(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 0x20) : byte;
}

}  // namespace

void WordMatcher::AddList(std::string_view text) {
  while (!text.empty()) {
    // For a last line without a newline, find returns npos, and substr takes the rest of text.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // After the last line, text becomes empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // The start markers are checked before "$", so "^ab$" adds "ab$" as a start match, with the
    // "$" kept in the word.
    if (line.front() == '=') {
      AddWhole(line.substr(1));
    } else if (line.front() == '^') {
      AddAtStart(line.substr(1));
    } else if (line.back() == '$') {
      AddAtEnd(line.substr(0, line.size() - 1));
    } else {
      AddAnywhere(line);
    }
  }
}

void WordMatcher::Add(std::string_view word, Match match) {
  // An empty word would mark the root itself, so it is skipped.
  if (word.empty()) return;
  std::int32_t node = 0;
  for (const char c : word) {
    const std::uint8_t byte = Fold(c);
    std::int32_t next = Child(node, byte);
    if (next < 0) {
      // The new node's index is the current size; the edge is inserted before emplace_back, since
      // emplace_back may reallocate nodes_ and invalidate children.
      next = static_cast<std::int32_t>(nodes_.size());
      auto& children = nodes_[static_cast<std::size_t>(node)].Children;
      const auto at = std::lower_bound(children.begin(), children.end(),
                                       std::pair<std::uint8_t, std::int32_t>{byte, -1});
      children.insert(at, {byte, next});
      nodes_.emplace_back();
    }
    node = next;
  }
  // Uses OR, so a word listed with two markers keeps both kinds of match.
  nodes_[static_cast<std::size_t>(node)].Ends |= match;
}

std::int32_t WordMatcher::Child(std::int32_t node, std::uint8_t byte) const {
  for (const auto& [key, child] : nodes_[static_cast<std::size_t>(node)].Children) {
    if (key == byte) return child;
    // The children are sorted, so the walk stops at the first larger byte.
    if (key > byte) break;
  }
  return -1;
}

bool WordMatcher::Matches(std::string_view name) const {
  // Starts a walk from every position, so a listed word is found wherever it begins.
  for (std::size_t from = 0; from < name.size(); ++from) {
    std::int32_t node = 0;
    for (std::size_t at = from; at < name.size(); ++at) {
      node = Child(node, Fold(name[at]));
      if (node < 0) break;
      const std::uint8_t ends = nodes_[static_cast<std::size_t>(node)].Ends;
      if ((ends & Anywhere) != 0) return true;
      const bool atStart = from == 0;
      const bool atEnd = at + 1 == name.size();
      // Whole needs a path that starts at the name's first character and ends at its last.
      if ((ends & Whole) != 0 && atStart && atEnd) return true;
      if (((ends & AtStart) != 0 && atStart) || ((ends & AtEnd) != 0 && atEnd)) return true;
    }
  }
  return false;
}

const WordMatcher& OffensiveWords() {
  // A function-local static is built once, on the first call, and C++ makes that initialization
  // thread-safe.
  static const WordMatcher matcher = [] {
    WordMatcher built;
    built.AddList(kOffensiveWordList);
    return built;
  }();
  return matcher;
}

bool NameScreen::Rejects(std::string_view name) const {
  // The hash is computed only when one of the sets could use it; a name is rejected when its hash
  // is in either set.
  if (learned_ != nullptr || words_.Size() != 0) {
    const std::uint64_t hash = WordSet::HashOf(name);
    if ((learned_ != nullptr && learned_->Contains(hash)) || words_.Contains(hash)) return true;
  }
  return (offensive_ != nullptr && offensive_->Matches(name)) || avoided_.Matches(name) ||
         (distinct_ != nullptr && distinct_->Rejects(name));
}

std::optional<std::string> NameScreen::Reason(std::string_view name) const {
  // DistinctNames reasons come first in Reason, although Rejects checks it last.
  if (distinct_ != nullptr) {
    if (auto reason = distinct_->Reason(name)) return reason;
  }
  if (learned_ != nullptr && learned_->Contains(name)) return "word:learned";
  if (offensive_ != nullptr && offensive_->Matches(name)) return "offensive";
  // Words given by RejectWord and texts given by RejectContaining share the reason "avoid".
  if (words_.Contains(name) || avoided_.Matches(name)) return "avoid";
  return std::nullopt;
}

}  // namespace velmoro
