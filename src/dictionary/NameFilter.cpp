// SPDX-License-Identifier: MIT
#include "NameFilter.h"

#include <algorithm>

#include "AsciiText.h"

namespace velmoro {
namespace {

// Compares two characters after both pass through UpperAscii, so 'a' and 'A' count as the same
// letter; the three helpers below use it as their predicate.
bool SameLetters(char a, char b) { return UpperAscii(a) == UpperAscii(b); }

bool StartsWith(const std::string& text, const std::string& part) {
  // The size check comes first so that std::equal never reads past the end of text; an empty part
  // always matches, so an empty Prefix lets every word through.
  return part.size() <= text.size() &&
         std::equal(part.begin(), part.end(), text.begin(), SameLetters);
}

bool EndsWith(const std::string& text, const std::string& part) {
  // Walks both strings backwards from their last characters; for example, "ER" matches the end of
  // "HOLDER".
  return part.size() <= text.size() &&
         std::equal(part.rbegin(), part.rend(), text.rbegin(), SameLetters);
}

bool Contains(const std::string& text, const std::string& part) {
  // For an empty part, std::search returns text.begin(), so any non-empty text passes.
  return std::search(text.begin(), text.end(), part.begin(), part.end(), SameLetters) != text.end();
}

// Plain ASCII ranges, so bytes above 127 never count as letters or digits.
bool IsLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool NameFilter::IsEmpty() const {
  // MinLength restricts nothing when it is 0 or below, so those values count as empty too.
  return MinLength <= 0 && Prefix.empty() && Suffix.empty() && Contains.empty() && !Whole &&
         !Unique && !Domain;
}

bool IsDomainLabel(const std::string& text) {
  // 63 is the DNS limit on a label's length; a hyphen is allowed only inside the label.
  if (text.empty() || text.size() > 63 || text.front() == '-' || text.back() == '-') return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsLetterOrDigit(c) || c == '-'; });
}

std::optional<std::string> CandidateFilter::Take(const GeneratedWord& candidate) {
  const std::string& text = candidate.Text;
  // The size is cast to a signed type first; compared as size_t, a negative MinLength would turn
  // into a huge unsigned bound.
  if (static_cast<std::int64_t>(text.size()) < filter_.MinLength ||
      (filter_.Whole && !candidate.Whole) || !StartsWith(text, filter_.Prefix) ||
      !EndsWith(text, filter_.Suffix) || !Contains(text, filter_.Contains) ||
      (filter_.Domain && !IsDomainLabel(text))) {
    return std::nullopt;
  }
  // The screen sees the text in its original case, before any lower-casing for Domain.
  if (screen_ != nullptr && screen_->Rejects(text)) return std::nullopt;
  std::string shown = filter_.Domain ? LowerAscii(text) : text;
  // Uniqueness is keyed on the text as it is shown; a word already taken is rejected like any
  // other failure.
  if (filter_.Unique && !taken_.insert(shown).second) return std::nullopt;
  return shown;
}

// For example, count 5 allows 15,000 candidates, and count 0 still allows 10,000.
std::int64_t CandidateLimit(std::int64_t count) { return 1000 * count + 10000; }

SearchResult FindWords(WordSource& source, const NameFilter& filter, std::int64_t count,
                       std::int64_t candidateLimit,
                       const std::function<bool(const std::string&)>& found,
                       const NameScreen* screen) {
  CandidateFilter candidates(filter, screen);
  SearchResult result;
  while (result.Found < count && result.Candidates < candidateLimit) {
    // Every draw counts, whether or not it passes.
    ++result.Candidates;
    if (auto word = candidates.Take(source.Next())) {
      ++result.Found;
      // Found is counted before the callback runs, so a word handed to found counts even when
      // found stops the search.
      if (!found(*word)) break;
    }
  }
  return result;
}

}  // namespace velmoro
