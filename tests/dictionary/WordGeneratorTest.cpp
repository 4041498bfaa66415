// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

#include "CollectWords.h"
#include "WordGenerator.h"

namespace velmoro {
namespace {

using Words = std::vector<std::string>;

// The chain of three trigrams yields exactly two words. Starting at (A, B), it follows C, then D,
// then the end mark, giving ABCD. Starting at (B, C), it gives BCD. (C, D, 0) never starts a word,
// because it is an end entry.
class WordGeneratorTest : public ::testing::Test {
 protected:
  // (A, B, C), (B, C, D), (C, D, 0), each of weight 1, in that order.
  void SetUp() override {
    d.MergeTrigram('A', 'B', 'C', 1, false);
    d.MergeTrigram('B', 'C', 'D', 1, false);
    d.MergeTrigram('C', 'D', 0, 1, false);
  }

  // Five words for each of the seeds 0 to 199, gathered into a set, so any word reachable from one
  // of those seeds shows up once.
  std::set<std::string> WordsOverManySeconds(std::int32_t maxLength) {
    std::set<std::string> seen;
    for (std::uint32_t second = 0; second < 200; ++second) {
      for (const auto& word : testing::CollectWords(d, 5, maxLength, second).Words)
        seen.insert(word);
    }
    return seen;
  }

  // d binds to the first dictionary only. Tests that replace owned must reach the new dictionary
  // through owned or a fresh reference, because d then refers to a destroyed object.
  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  TDictionary& d = *owned;
};

TEST_F(WordGeneratorTest, ClockZeroGivesTheKnownListWithSixDraws) {
  const testing::WordList result = testing::CollectWords(d, 2, 7, 0);
  EXPECT_EQ(result.Outcome, GenerateOutcome::Generated);
  EXPECT_EQ(result.Words, (Words{"BCD", "ABCD"}));

  RandomSource generating;
  RandomSource counting;
  generating.Randomize(0);
  counting.Randomize(0);
  GenerateWord(d, 7, generating);
  GenerateWord(d, 7, generating);
  // Two words at clock zero take six draws in all, the same as six plain Draw calls. A change in
  // how many draws a word costs would shift every later word for a given second.
  for (int i = 0; i < 6; ++i) counting.Draw();
  EXPECT_EQ(generating.State(), counting.State());
}

TEST_F(WordGeneratorTest, MaximalLengthBoundsTheWords) {
  EXPECT_EQ(WordsOverManySeconds(7), (std::set<std::string>{"ABCD", "BCD"}));
  EXPECT_EQ(WordsOverManySeconds(4), (std::set<std::string>{"ABCD", "BCD"}));
  // Below four, the start's three letters still come out whole: with 2, and with -5, which acts
  // the same, ABCD stops at its start ABC, and BCD is its start alone.
  EXPECT_EQ(WordsOverManySeconds(2), (std::set<std::string>{"ABC", "BCD"}));
  EXPECT_EQ(WordsOverManySeconds(-5), (std::set<std::string>{"ABC", "BCD"}));
}

TEST_F(WordGeneratorTest, SameSecondGivesTheSameList) {
  const Words first = testing::CollectWords(d, 50, 7, 1234567).Words;
  EXPECT_EQ(first.size(), 50U);
  // The second alone fixes the list, so a second run with the same second repeats all 50 words.
  EXPECT_EQ(testing::CollectWords(d, 50, 7, 1234567).Words, first);
}

TEST_F(WordGeneratorTest, ProgressPrecedesEachWord) {
  std::vector<std::string> events;
  // The first callback gets the word's 1-based index before the word is made; the second gets the
  // finished word.
  const GenerateProgress progress{[&](std::int32_t i) { events.push_back(std::to_string(i)); },
                                  [&](const std::string& word) { events.push_back(word); }};
  GenerateWords(d, 2, 7, 0, progress);
  EXPECT_EQ(events, (std::vector<std::string>{"1", "BCD", "2", "ABCD"}));
}

TEST_F(WordGeneratorTest, StartsAreUniformWhateverTheWeight) {
  // A fresh dictionary replaces the fixture's, so this test reaches it through two, not d.
  owned = std::make_unique<TDictionary>();
  TDictionary& two = *owned;
  two.MergeTrigram('X', 'X', 'X', 1000, false);
  two.MergeTrigram('Y', 'Y', 'Y', 1, false);
  int heavy = 0;
  const Words words = testing::CollectWords(two, 4000, 3, 99).Words;
  for (const auto& word : words) heavy += word == "XXX";
  // Starts are picked by entry, not weight: weights of 1000 and 1 still give each start about half
  // of the 4000 words, 2000 with a margin of 200.
  EXPECT_NEAR(heavy, 2000, 200);
}

TEST_F(WordGeneratorTest, NoWordsForACountOfZeroOrBelow) {
  // A count of zero or below is not an error: the outcome stays Generated with no words.
  for (const std::int32_t count : {0, -1, -500}) {
    const testing::WordList result = testing::CollectWords(d, count, 7, 0);
    EXPECT_EQ(result.Outcome, GenerateOutcome::Generated);
    EXPECT_TRUE(result.Words.empty()) << count;
  }
}

TEST_F(WordGeneratorTest, DictionaryWithoutStartEntryIsEmpty) {
  owned = std::make_unique<TDictionary>();
  EXPECT_EQ(testing::CollectWords(*owned, 3, 7, 0).Outcome, GenerateOutcome::DictionaryEmpty);
  owned->MergeTrigram('A', 'B', 0, 5, false);
  owned->MergeTrigram('C', 'D', 0, 5, false);
  const testing::WordList result = testing::CollectWords(*owned, 3, 7, 0);
  // Entries ending in the end mark never start a word, so a dictionary holding only those counts
  // as empty, just like one with no entries.
  EXPECT_EQ(result.Outcome, GenerateOutcome::DictionaryEmpty);
  EXPECT_TRUE(result.Words.empty());
}

// Starts without any continuation, so each word is its start and takes exactly one draw:
// (A, B, C) weight 1, no word start; (X, Y, Z) weight 3, one start; (P, Q, end) weight 5, nine
// starts, but an end entry never starts a word; (M, N, O) weight 0, two starts.
class StartModeTest : public ::testing::Test {
 protected:
  // MergeStartCount records how often a trigram began a word, apart from its weight; the comment
  // above gives each entry's numbers.
  void SetUp() override {
    d.MergeTrigram('A', 'B', 'C', 1, false);
    d.MergeTrigram('X', 'Y', 'Z', 3, false);
    d.MergeTrigram('P', 'Q', 0, 5, false);
    d.MergeTrigram('M', 'N', 'O', 0, false);
    d.MergeStartCount('X', 'Y', 'Z', 1, false);
    d.MergeStartCount('P', 'Q', 0, 9, false);
    d.MergeStartCount('M', 'N', 'O', 2, false);
  }

  // The first count draws of a run seeded at second.
  static std::vector<std::int32_t> Draws(std::uint32_t second, int count) {
    RandomSource random;
    random.Randomize(second);
    std::vector<std::int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.Draw());
    return draws;
  }

  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  TDictionary& d = *owned;
};

TEST_F(StartModeTest, EachModeMapsItsDrawOntoItsShares) {
  // Weighted: ABC owns 0, XYZ owns 1..3 of a sum of 4. Word: XYZ owns 0, MNO 1..2 of 3.
  // Uniform: an index below 4, drawn again while it names the end entry.
  EXPECT_EQ(Draws(0, 1)[0], 346) << "the known first draw";
  for (const std::uint32_t second : {0U, 1U, 2U, 77U, 1700000000U}) {
    const std::vector<std::int32_t> draws = Draws(second, 40);
    std::vector<std::string> weighted, word, uniform;
    for (int i = 0; i < 10; ++i) {
      // Weighted takes the draw modulo the weight sum 4: 0 gives ABC, 1 to 3 give XYZ. Word takes
      // it modulo the start-count sum 3. The first draw at second 0, 346, gives 346 % 4 = 2, so
      // XYZ, and 346 % 3 = 1, so MNO.
      weighted.push_back(draws[i] % 4 < 1 ? "ABC" : "XYZ");
      word.push_back(draws[i] % 3 < 1 ? "XYZ" : "MNO");
    }
    // Uniform indexes the four entries in the order SetUp merged them and draws again on index 2,
    // the end entry (P, Q). So 346 % 4 = 2 is skipped, and the loop walks on through the draws
    // until ten words are gathered.
    for (std::size_t i = 0; uniform.size() < 10; ++i) {
      const char* kByIndex[] = {"ABC", "XYZ", nullptr, "MNO"};
      if (kByIndex[draws[i] % 4] != nullptr) uniform.push_back(kByIndex[draws[i] % 4]);
    }
    WordSource weightedSource(d, 9, second, StartMode::Weighted);
    WordSource wordSource(d, 9, second, StartMode::Word);
    WordSource uniformSource(d, 9, second, StartMode::Uniform);
    EXPECT_EQ(testing::NextWords(weightedSource, 10), weighted) << second;
    EXPECT_EQ(testing::NextWords(wordSource, 10), word) << second;
    EXPECT_EQ(testing::NextWords(uniformSource, 10), uniform) << second;
    // CollectWords picks its starts as Uniform does, so it yields the same ten words.
    EXPECT_EQ(testing::CollectWords(d, 10, 9, second).Words, uniform) << second;
  }
}

TEST(LargeStartCountsTest, EveryStartIsDrawnInProportionPastTwoToThe31) {
  // Two starts of the largest count: their sum passes 2^31, so one draw could reach only the
  // first of them.
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  auto d = std::make_unique<TDictionary>();
  d->MergeTrigram('A', 'B', 'C', kLargest, false);
  d->MergeTrigram('X', 'Y', 'Z', kLargest, false);
  d->MergeStartCount('A', 'B', 'C', kLargest, false);
  d->MergeStartCount('X', 'Y', 'Z', kLargest, false);
  for (const StartMode mode : {StartMode::Weighted, StartMode::Word}) {
    WordSource source(*d, 9, 7, mode);
    int first = 0;
    // The two starts share 2^32 - 2 equally, so about 1000 of 2000 words should be ABC; 900 to
    // 1100 allows for chance.
    for (int i = 0; i < 2000; ++i) first += source.Next().Text == "ABC";
    EXPECT_GT(first, 900);
    EXPECT_LT(first, 1100);
  }
}

TEST_F(StartModeTest, WordStartsFallBackToWeightsWithoutStatistics) {
  auto plain = std::make_unique<TDictionary>();
  plain->MergeTrigram('A', 'B', 'C', 1, false);
  plain->MergeTrigram('X', 'Y', 'Z', 3, false);
  WordSource word(*plain, 9, 5, StartMode::Word);
  WordSource weighted(*plain, 9, 5, StartMode::Weighted);
  // Without any start counts, Word falls back to Weighted, which Mode reports, and produces the
  // same words draw for draw; d has start counts, so it keeps Word.
  EXPECT_EQ(word.Mode(), StartMode::Weighted);
  EXPECT_EQ(testing::NextWords(word, 20), testing::NextWords(weighted, 20));
  EXPECT_EQ(WordSource(d, 9, 5, StartMode::Word).Mode(), StartMode::Word);
}

TEST_F(StartModeTest, NothingToDrawFromIsAnEmptyDictionary) {
  auto noWeights = std::make_unique<TDictionary>();
  noWeights->MergeTrigram('A', 'B', 'C', 0, false);
  noWeights->MergeTrigram('X', 'Y', 'Z', -4, false);
  noWeights->MergeTrigram('P', 'Q', 0, 5, false);
  // Uniform counts entries, so zero and negative weights still leave starts to draw from. Weighted
  // finds no positive weight, and Word, with no start counts here, falls back to the weights, so
  // both report an empty dictionary.
  EXPECT_EQ(WordSource(*noWeights, 9, 0, StartMode::Uniform).Outcome(), GenerateOutcome::Generated);
  EXPECT_EQ(WordSource(*noWeights, 9, 0, StartMode::Weighted).Outcome(),
            GenerateOutcome::DictionaryEmpty);
  EXPECT_EQ(WordSource(*noWeights, 9, 0, StartMode::Word).Outcome(),
            GenerateOutcome::DictionaryEmpty);
}

TEST_F(WordGeneratorTest, WholeWordsEndedAtAnEndMark) {
  // ABCD ends at (C, D, end); BCD as well; cut at length 3 neither is whole.
  for (const auto& [maxLength, whole] : {std::pair{7, true}, std::pair{3, false}}) {
    // Made without a mode; with 7 both words reach (C, D, end) and are whole, while a cut at 3
    // stops them before it.
    WordSource source(d, maxLength, 11);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(source.Next().Whole, whole) << maxLength;
  }
  // A pair without continuation ends a word that is not whole either.
  owned = std::make_unique<TDictionary>();
  owned->MergeTrigram('A', 'B', 'C', 1, false);
  // The word ABC ends because (B, C) has no continuation, not at an end mark, so it is not whole.
  EXPECT_FALSE(WordSource(*owned, 7, 0).Next().Whole);
}

TEST_F(WordGeneratorTest, EnglishOnlyWordsEndOnlyAtDeadEndsOrLength) {
  owned = std::make_unique<TDictionary>();
  for (const char* text : {"abab", "abcab"}) {
    // AddTrigram slides a three-byte window over each text, giving (a,b,a), (b,a,b), (a,b,c),
    // (b,c,a) and (c,a,b). Every pair continues: ab goes to a or c, ba to b, bc to a, ca to b. The
    // English filter refuses the end mark 0, so no word ends before length 9.
    for (const char* p = text; p[2] != '\0'; ++p) owned->AddTrigram(p[0], p[1], p[2], true);
  }
  for (const auto& word : testing::CollectWords(*owned, 100, 9, 5).Words) {
    EXPECT_EQ(word.size(), 9U) << word;  // every pair here has a continuation
  }
}

}  // namespace
}  // namespace velmoro
