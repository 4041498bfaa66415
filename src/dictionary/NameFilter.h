// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "NameScreen.h"
#include "WordGenerator.h"

namespace velmoro {

// Conditions on whole candidate words. Texts are compared without regard to the case of ASCII
// letters, since the engine's words are upper case. An empty filter takes every word as it is.
struct NameFilter {
  std::int32_t MinLength = 0;
  std::string Prefix{};
  std::string Suffix{};
  std::string Contains{};
  bool Whole = false;   // only words that ended at an end-of-word mark
  bool Unique = false;  // no word twice in one run
  bool Domain = false;  // only valid domain labels, shown in lower case

  bool IsEmpty() const;
};

// A domain label: 1 to 63 ASCII letters, digits and inner hyphens.
bool IsDomainLabel(const std::string& text);

// Applies a filter to the candidates of one run, remembering the words already taken when the
// filter asks for unique words.
class CandidateFilter {
 public:
  // screen, when given, must outlive the filter.
  explicit CandidateFilter(NameFilter filter, const NameScreen* screen = nullptr)
      : filter_(std::move(filter)), screen_(screen) {}

  // The word as it is to be shown, or nothing when the filter rejects it.
  std::optional<std::string> Take(const GeneratedWord& candidate);

 private:
  NameFilter filter_;
  const NameScreen* screen_;
  std::unordered_set<std::string> taken_;
};

// Drawing stops after this many candidates at the latest, so that a filter nothing can pass ends.
std::int64_t CandidateLimit(std::int64_t count);

struct SearchResult {
  std::int64_t Found = 0;
  std::int64_t Candidates = 0;
};

// Draws candidates from source until count of them passed the filter or candidateLimit were drawn;
// each passing word goes to found as soon as it is made, and the search ends early when found
// returns false. A screen, when given, rejects what it keeps out as well.
SearchResult FindWords(WordSource& source, const NameFilter& filter, std::int64_t count,
                       std::int64_t candidateLimit,
                       const std::function<bool(const std::string&)>& found,
                       const NameScreen* screen = nullptr);

}  // namespace velmoro
