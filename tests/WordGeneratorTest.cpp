/*
 * Checks word generation from small TDictionary contents: CollectWords asks for a count of words
 * no longer than a maximal length, seeded from a clock second, and returns an outcome with the
 * words. The fixture's three entries chain A, B, C, D to a 0 end, so the only words are ABCD and
 * BCD, plus ABC when the length cuts in. Fixed seeds make the lists, the number of random draws
 * and the order of progress callbacks reproducible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "CollectWords.h"
#include "WordGenerator.h"

namespace velmoro {
namespace {

using Words = std::vector<std::string>;

class WordGeneratorTest : public ::testing::Test {
 protected:
  // (A, B, C), (B, C, D), (C, D, 0), each of weight 1, in that order.
  void SetUp() override {
    d.MergeTrigram('A', 'B', 'C', 1, false);
    d.MergeTrigram('B', 'C', 'D', 1, false);
    d.MergeTrigram('C', 'D', 0, 1, false);
  }

  // 200 seconds of five words each, so that both starting letters show up and every word a length
  // allows is seen.
  std::set<std::string> WordsOverManySeconds(std::int32_t maxLength) {
    std::set<std::string> seen;
    for (std::uint32_t second = 0; second < 200; ++second) {
      for (const auto& word : testing::CollectWords(d, 5, maxLength, second).Words)
        seen.insert(word);
    }
    return seen;
  }

  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  TDictionary& d = *owned;
};

TEST_F(WordGeneratorTest, ClockZeroGivesTheKnownListWithSixDraws) {
  // Second 0 gives BCD then ABCD; the state comparison below proves the two words took exactly six
  // draws from the source.
  const testing::WordList result = testing::CollectWords(d, 2, 7, 0);
  EXPECT_EQ(result.Outcome, GenerateOutcome::Generated);
  EXPECT_EQ(result.Words, (Words{"BCD", "ABCD"}));

  RandomSource generating;
  RandomSource counting;
  generating.Randomize(0);
  counting.Randomize(0);
  GenerateWord(d, 7, generating);
  GenerateWord(d, 7, generating);
  for (int i = 0; i < 6; ++i) counting.Draw();
  EXPECT_EQ(generating.State(), counting.State());
}

TEST_F(WordGeneratorTest, MaximalLengthBoundsTheWords) {
  EXPECT_EQ(WordsOverManySeconds(7), (std::set<std::string>{"ABCD", "BCD"}));
  EXPECT_EQ(WordsOverManySeconds(4), (std::set<std::string>{"ABCD", "BCD"}));
  // A limit of 2 or below still yields three letters: ABC is ABCD cut short, while BCD ends at its
  // own (C, D, 0) entry.
  EXPECT_EQ(WordsOverManySeconds(2), (std::set<std::string>{"ABC", "BCD"}));
  EXPECT_EQ(WordsOverManySeconds(-5), (std::set<std::string>{"ABC", "BCD"}));
}

TEST_F(WordGeneratorTest, SameSecondGivesTheSameList) {
  const Words first = testing::CollectWords(d, 50, 7, 1234567).Words;
  EXPECT_EQ(first.size(), 50U);
  EXPECT_EQ(testing::CollectWords(d, 50, 7, 1234567).Words, first);
}

TEST_F(WordGeneratorTest, ProgressPrecedesEachWord) {
  std::vector<std::string> events;
  const GenerateProgress progress{[&](std::int32_t i) { events.push_back(std::to_string(i)); },
                                  [&](const std::string& word) { events.push_back(word); }};
  // Progress gives a 1-based index before each word.
  GenerateWords(d, 2, 7, 0, progress);
  EXPECT_EQ(events, (std::vector<std::string>{"1", "BCD", "2", "ABCD"}));
}

TEST_F(WordGeneratorTest, StartsAreUniformWhateverTheWeight) {
  owned = std::make_unique<TDictionary>();
  TDictionary& two = *owned;
  two.MergeTrigram('X', 'X', 'X', 1000, false);
  two.MergeTrigram('Y', 'Y', 'Y', 1, false);
  int heavy = 0;
  // Weights 1000 and 1 still give about half XXX, 2000 of 4000 within 200, and the length of 3
  // caps each word at three letters.
  const Words words = testing::CollectWords(two, 4000, 3, 99).Words;
  for (const auto& word : words) heavy += word == "XXX";
  EXPECT_NEAR(heavy, 2000, 200);
}

TEST_F(WordGeneratorTest, NoWordsForACountOfZeroOrBelow) {
  for (const std::int32_t count : {0, -1, -500}) {
    const testing::WordList result = testing::CollectWords(d, count, 7, 0);
    EXPECT_EQ(result.Outcome, GenerateOutcome::Generated);
    EXPECT_TRUE(result.Words.empty()) << count;
  }
}

TEST_F(WordGeneratorTest, DictionaryWithoutStartEntryIsEmpty) {
  owned = std::make_unique<TDictionary>();
  EXPECT_EQ(testing::CollectWords(*owned, 3, 7, 0).Outcome, GenerateOutcome::DictionaryEmpty);
  // Entries ending in 0 do not count as starts, so these two still leave nothing to generate from.
  owned->MergeTrigram('A', 'B', 0, 5, false);
  owned->MergeTrigram('C', 'D', 0, 5, false);
  const testing::WordList result = testing::CollectWords(*owned, 3, 7, 0);
  EXPECT_EQ(result.Outcome, GenerateOutcome::DictionaryEmpty);
  EXPECT_TRUE(result.Words.empty());
}

TEST_F(WordGeneratorTest, EnglishOnlyWordsEndOnlyAtDeadEndsOrLength) {
  owned = std::make_unique<TDictionary>();
  for (const char* text : {"abab", "abcab"}) {
    // Adds every three-letter window of each text. The windows aba, bab, abc, bca and cab give
    // every pair a continuation and no 0 end.
    for (const char* p = text; p[2] != '\0'; ++p) owned->AddTrigram(p[0], p[1], p[2], true);
  }
  for (const auto& word : testing::CollectWords(*owned, 100, 9, 5).Words) {
    EXPECT_EQ(word.size(), 9U) << word;  // every pair here has a continuation
  }
}

}  // namespace
}  // namespace velmoro
