// SPDX-License-Identifier: MIT
#include "NameFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace velmoro {
namespace {

// Each case runs one filter on one candidate and expects either the shown text or nullopt. The
// bool in GeneratedWord marks a whole word, as the Whole cases show. Prefix, suffix and contains
// match without regard to case. Domain lowers the shown text and refuses bytes from 0x80 up, signs
// between Z and a, and labels over 63 characters. "all at once" fills the fields by position, so
// it depends on their declaration order.
TEST(NameFilter, EachConditionTakesOrRejectsWholeWords) {
  const struct Case {
    const char* Name;
    NameFilter Filter;
    GeneratedWord Candidate;
    std::optional<std::string> Shown;
  } cases[] = {
      {"empty filter", {}, {"ABC1\xE9", false}, "ABC1\xE9"},
      {"min length met", {.MinLength = 5}, {"ABCDE", false}, "ABCDE"},
      {"min length missed", {.MinLength = 5}, {"ABCD", true}, std::nullopt},
      {"prefix without case", {.Prefix = "ab"}, {"ABCD", false}, "ABCD"},
      {"prefix missed", {.Prefix = "bc"}, {"ABCD", false}, std::nullopt},
      {"prefix longer than the word", {.Prefix = "ABCDE"}, {"ABCD", false}, std::nullopt},
      {"suffix", {.Suffix = "cD"}, {"ABCD", false}, "ABCD"},
      {"suffix missed", {.Suffix = "ab"}, {"ABCD", false}, std::nullopt},
      {"contains", {.Contains = "bc"}, {"ABCD", false}, "ABCD"},
      {"contains missed", {.Contains = "ac"}, {"ABCD", false}, std::nullopt},
      {"whole word", {.Whole = true}, {"ABCD", true}, "ABCD"},
      {"cut word", {.Whole = true}, {"ABCD", false}, std::nullopt},
      {"domain label, lower case", {.Domain = true}, {"AB12", false}, "ab12"},
      {"domain: byte over 0x7F", {.Domain = true}, {"CAF\xC3\xA9", false}, std::nullopt},
      {"domain: sign between Z and a", {.Domain = true}, {"AB_C", false}, std::nullopt},
      {"domain: 63 characters",
       {.Domain = true},
       {std::string(63, 'A'), false},
       std::string(63, 'a')},
      {"domain: 64 characters", {.Domain = true}, {std::string(64, 'A'), false}, std::nullopt},
      {"all at once", {6, "ba", "na", "an", true, true, true}, {"BANANA", true}, "banana"},
  };
  // A new CandidateFilter per case keeps any state from one case out of the next.
  for (const Case& c : cases) {
    CandidateFilter filter(c.Filter);
    EXPECT_EQ(filter.Take(c.Candidate), c.Shown) << c.Name;
  }
}

// A label needs at least one character, and hyphens may appear only inside it. Dots and spaces are
// refused.
TEST(NameFilter, DomainLabelsHaveInnerHyphensOnly) {
  for (const auto& [label, valid] : std::vector<std::pair<std::string, bool>>{{"a", true},
                                                                              {"a-b", true},
                                                                              {"-ab", false},
                                                                              {"ab-", false},
                                                                              {"", false},
                                                                              {"a.b", false},
                                                                              {"a b", false}}) {
    EXPECT_EQ(IsDomainLabel(label), valid) << label;
  }
}

// With Unique, a candidate whose shown text was already taken is refused, even when it is whole. A
// different text is still taken. Domain makes the shown text lower case.
TEST(NameFilter, UniqueTakesEachShownWordOnce) {
  CandidateFilter filter(NameFilter{.Unique = true, .Domain = true});
  EXPECT_EQ(filter.Take({"ABC", false}), "abc");
  EXPECT_EQ(filter.Take({"ABC", true}), std::nullopt);
  EXPECT_EQ(filter.Take({"ABD", false}), "abd");
}

class FindWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seven entries of weight 1. "CD\0" ends in the end value 0, so generated words can stop after
    // CD.
    for (const char* t : {"ABC", "BCD", "CD\0", "XYZ", "YZA", "ZAB", "ABX"}) {
      d.MergeTrigram(t[0], t[1], t[2], 1, false);
    }
  }
  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  TDictionary& d = *owned;
};

// The words found are exactly the candidates of the same run that pass, in their order.
TEST_F(FindWordsTest, PassingCandidatesOfTheSameSequenceInOrder) {
  const NameFilter filter{.Prefix = "a", .Whole = true};
  WordSource candidates(d, 9, 42, StartMode::Uniform);
  CandidateFilter plain(filter);
  std::vector<std::string> expected;
  while (expected.size() < 25) {
    if (auto word = plain.Take(candidates.Next())) expected.push_back(*word);
  }

  WordSource source(d, 9, 42, StartMode::Uniform);
  std::vector<std::string> found;
  const SearchResult result =
      FindWords(source, filter, 25, CandidateLimit(25), [&](const std::string& word) {
        found.push_back(word);
        return true;
      });
  EXPECT_EQ(result.Found, 25);
  EXPECT_EQ(found, expected);
}

// No candidate starts with Q, so the first search finds nothing and runs through its whole
// candidate budget without calling back. The second search stops as soon as the callback returns
// false, on its fourth word, so only four candidates are drawn. calls carries over from the first
// search, where it stayed 0.
TEST_F(FindWordsTest, StopsAtTheCandidateLimitOrWhenTold) {
  WordSource source(d, 9, 1, StartMode::Uniform);
  int calls = 0;
  SearchResult result = FindWords(source, {.Prefix = "Q"}, 3, CandidateLimit(3),
                                  [&](const std::string&) { return ++calls > 0; });
  EXPECT_EQ(result.Found, 0);
  EXPECT_EQ(result.Candidates, 13000);
  EXPECT_EQ(calls, 0);

  result = FindWords(source, {.MinLength = 1}, 100, 1000,
                     [&](const std::string&) { return ++calls < 4; });
  EXPECT_EQ(result.Found, 4);
  EXPECT_EQ(result.Candidates, 4);
}

}  // namespace
}  // namespace velmoro
