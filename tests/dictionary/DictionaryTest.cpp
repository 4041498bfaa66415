// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Dictionary.h"

namespace velmoro {
namespace {

// Each weight and start count is expected to stop at these two limits instead of wrapping around.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Gathers entry i's three stored characters into one Trigram, so a test can compare a whole entry
// in one assertion.
Trigram EntryAt(const TDictionary& d, std::int32_t i) {
  return {d.First(i), d.Second(i), d.Third(i)};
}

// Fills the table with 99,999 distinct triples of word characters.
void Fill(TDictionary& d) {
  // Entry i gets the characters 0x80 + i % 128, then 0x80 + (i / 128) % 128, then 0x80 + i /
  // 16384; for example, i = 129 gives (0x81, 0x81, 0x80). Entry 0 is therefore (0x80, 0x80, 0x80),
  // which later tests add to again.
  for (int i = 0; d.Count() < TDictionary::MaxEntries; ++i) {
    ASSERT_TRUE(d.MergeTrigram(static_cast<std::uint8_t>(0x80 + i % 128),
                               static_cast<std::uint8_t>(0x80 + (i / 128) % 128),
                               static_cast<std::uint8_t>(0x80 + i / (128 * 128)), 1, false));
  }
}

class DictionaryTest : public ::testing::Test {
 protected:
  // Declared before d, so the dictionary exists before the reference below binds to it.
  std::unique_ptr<TDictionary> owned_ = std::make_unique<TDictionary>();
  TDictionary& d = *owned_;
};

TEST_F(DictionaryTest, StartsEmpty) {
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.StartEntryCount(), 0);
}

// Lower-case letters are stored as upper case, so the second and third calls count the same entry.
// A space in the middle is refused, while a trailing space is stored as 0.
TEST_F(DictionaryTest, CountsOccurrencesInInsertionOrder) {
  EXPECT_TRUE(d.AddTrigram('b', 'c', 'd', false));
  EXPECT_TRUE(d.AddTrigram('a', 'B', 'c', false));
  EXPECT_TRUE(d.AddTrigram('A', 'B', 'C', false));
  EXPECT_FALSE(d.AddTrigram('a', ' ', 'c', false));
  EXPECT_TRUE(d.AddTrigram('c', 'd', ' ', false));

  ASSERT_EQ(d.Count(), 3);
  EXPECT_EQ(EntryAt(d, 0), (Trigram{'B', 'C', 'D'}));
  EXPECT_EQ(EntryAt(d, 1), (Trigram{'A', 'B', 'C'}));
  EXPECT_EQ(EntryAt(d, 2), (Trigram{'C', 'D', 0}));
  EXPECT_EQ(d.Weight(0), 1);
  EXPECT_EQ(d.Weight(1), 2);
  EXPECT_EQ(d.StartEntryCount(), 2);
}

// Merging adds any amount, so a new entry may begin with a weight of zero or below; a later
// AddTrigram adds one to it.
TEST_F(DictionaryTest, MergeAddsItsAmountAndMayStartAtZeroOrBelow) {
  EXPECT_TRUE(d.MergeTrigram('x', 'y', 'z', 5, false));
  EXPECT_TRUE(d.AddTrigram('x', 'y', 'z', false));
  EXPECT_EQ(d.Weight(0), 6);

  EXPECT_TRUE(d.MergeTrigram('q', 'q', 'q', 0, false));
  EXPECT_TRUE(d.MergeTrigram('r', 'r', 'r', -4, false));
  EXPECT_EQ(d.Weight(1), 0);
  EXPECT_EQ(d.Weight(2), -4);

  // With the final flag set, a triple ending in 0 is refused; without it, the same triple is
  // stored.
  EXPECT_FALSE(d.MergeTrigram('A', 'B', 0, 3, true));
  EXPECT_TRUE(d.MergeTrigram('A', 'B', 0, 3, false));
  EXPECT_EQ(EntryAt(d, 3), (Trigram{'A', 'B', 0}));
}

// Here kMax plus 1, and then plus kMax, both stay at kMax; kMin plus -1 stays at kMin. A weight
// held at a limit still moves away from it normally.
TEST_F(DictionaryTest, WeightsSaturateInsteadOfWrapping) {
  d.MergeTrigram('a', 'b', 'c', kMax, false);
  d.AddTrigram('a', 'b', 'c', false);
  d.MergeTrigram('a', 'b', 'c', kMax, false);
  EXPECT_EQ(d.Weight(0), kMax);

  d.MergeTrigram('d', 'e', 'f', kMin, false);
  d.MergeTrigram('d', 'e', 'f', -1, false);
  EXPECT_EQ(d.Weight(1), kMin);

  d.MergeTrigram('a', 'b', 'c', -5, false);  // back down from the limit
  EXPECT_EQ(d.Weight(0), kMax - 5);
}

// Once the table is full, only triples it has never seen are refused. Known entries, the first and
// the last, still go from 1 to 2.
TEST_F(DictionaryTest, FullTableRefusesNewTriplesAndStillCountsKnownOnes) {
  Fill(d);
  EXPECT_FALSE(d.AddTrigram('n', 'e', 'w', false));
  EXPECT_FALSE(d.MergeTrigram('n', 'e', 'w', 9, false));
  EXPECT_EQ(d.Count(), TDictionary::MaxEntries);

  EXPECT_TRUE(d.AddTrigram(0x80, 0x80, 0x80, false));
  EXPECT_EQ(d.Weight(0), 2);
  EXPECT_TRUE(d.AddTrigram(d.First(TDictionary::MaxEntries - 1),
                           d.Second(TDictionary::MaxEntries - 1),
                           d.Third(TDictionary::MaxEntries - 1), false));
  EXPECT_EQ(d.Weight(TDictionary::MaxEntries - 1), 2);
}

// Word starts never create an entry, and saturate like the weights.
TEST_F(DictionaryTest, WordStartsAddToEntriesTheTableHolds) {
  // MergeStartCount only adds to an entry that already exists; the fifth argument of AddTrigram
  // marks a word start.
  EXPECT_FALSE(d.MergeStartCount('a', 'b', 'c', 4, false)) << "no such entry yet";
  EXPECT_EQ(d.Count(), 0);
  d.AddTrigram('a', 'b', 'c', false, true);
  d.AddTrigram('a', 'b', 'c', false);
  EXPECT_EQ(d.StartCount(0), 1);
  EXPECT_TRUE(d.MergeStartCount('A', 'B', 'C', 4, false));
  EXPECT_EQ(d.StartCount(0), 5);
  EXPECT_FALSE(d.MergeStartCount('A', 'B', 'C', -1, false))
      << "a count of starts is never negative";
  EXPECT_FALSE(d.MergeStartCount('A', 'B', '1', 4, true)) << "refused by the filter";
  // 5 + kMax saturates at kMax; the next word start leaves it there, while the weight reaches 3.
  EXPECT_TRUE(d.MergeStartCount('a', 'b', 'c', kMax, false));
  d.AddTrigram('a', 'b', 'c', false, true);
  EXPECT_EQ(d.StartCount(0), kMax);
  EXPECT_EQ(d.Weight(0), 3);
}

// Two refused AddTrigram calls and one refused merge make three, so the four-byte text accounts
// for the other two. Refusals by the filter and additions to known entries are not counted.
TEST_F(DictionaryTest, FullTableCountsWhatItRefused) {
  Fill(d);
  EXPECT_EQ(d.RefusedByFullTable(), 0);
  d.AddTrigram('n', 'e', 'w', false);
  d.AddTrigram('n', 'e', 'w', false);
  d.MergeTrigram('o', 'l', 'd', 5, false);
  d.AddTrigram('!', 'a', 'b', false);     // refused by the filter, not by the table
  d.AddTrigram(0x80, 0x80, 0x80, false);  // already there
  TDictionary::WindowStart window;
  const std::uint8_t text[] = {'x', 'y', 'z', 'w'};
  d.AddWindows(text, false, window);
  EXPECT_EQ(d.RefusedByFullTable(), 5);
  d.Clear();
  EXPECT_EQ(d.RefusedByFullTable(), 0);
}

// After Clear, the pair that filled the table has no continuation, and its triple becomes a new
// entry at index 0.
TEST_F(DictionaryTest, ClearEmptiesAndTheNextEntryStartsAfresh) {
  Fill(d);
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.StartEntryCount(), 0);

  RandomSource random;
  random.Randomize(0);
  EXPECT_EQ(d.PickNext(0x80, 0x80, random), std::nullopt);

  EXPECT_TRUE(d.AddTrigram(0x80, 0x80, 0x80, false));
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Weight(0), 1);
  EXPECT_EQ(d.StartCount(0), 0);
  EXPECT_EQ(d.PickNext(0x80, 0x80, random), 0);
}

// Only the pair A B counts, so the sum is 1 + 3 = 4. A draw r = Draw() % 4 of 0 picks index 1, and
// r from 1 to 3 picks index 2.
TEST_F(DictionaryTest, PickNextMapsEachDrawOntoTheWeightRanges) {
  d.MergeTrigram('X', 'Y', 'Z', 7, false);  // another pair, never chosen
  d.MergeTrigram('A', 'B', 'C', 1, false);
  d.MergeTrigram('A', 'B', 'D', 3, false);
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    RandomSource picking;
    RandomSource drawing;
    picking.Randomize(seed);
    drawing.Randomize(seed);
    const std::int32_t r = drawing.Draw() % 4;
    EXPECT_EQ(d.PickNext('A', 'B', picking), r == 0 ? 1 : 2) << "r = " << r;
    EXPECT_EQ(picking.State(), drawing.State()) << "one draw per call";
  }
}

// A pair with no continuation returns before drawing. A single continuation still takes one draw.
TEST_F(DictionaryTest, PickNextWithoutContinuationTakesNoDraw) {
  d.AddTrigram('A', 'B', 'C', false);
  RandomSource random;
  random.Randomize(3);
  const std::uint64_t before = random.State();
  EXPECT_EQ(d.PickNext('B', 'C', random), std::nullopt);
  EXPECT_EQ(random.State(), before);

  EXPECT_EQ(d.PickNext('A', 'B', random), 0);
  EXPECT_NE(random.State(), before);
}

TEST_F(DictionaryTest, PickNextNeverChoosesZeroOrNegativeWeights) {
  d.MergeTrigram('A', 'B', 'C', 0, false);
  d.MergeTrigram('A', 'B', 'D', -3, false);
  d.MergeTrigram('A', 'B', 'E', 5, false);
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    RandomSource random;
    random.Randomize(seed);
    // Sum 2; the running total drops to -3 before E, whose range -3 .. 1 holds every draw.
    EXPECT_EQ(d.PickNext('A', 'B', random), 2);
  }
}

// Sums beyond 32 bits still give one defined choice, the same for the same seed.
TEST_F(DictionaryTest, PickNextStaysDefinedWhenTheSumExceeds32Bits) {
  for (char third = 'A'; third <= 'H'; ++third) d.MergeTrigram('Q', 'Q', third, kMax, false);
  std::int32_t counts[8] = {};
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    RandomSource first;
    RandomSource second;
    first.Randomize(seed);
    second.Randomize(seed);
    const auto picked = d.PickNext('Q', 'Q', first);
    ASSERT_TRUE(picked.has_value());
    // The same seed must give the same entry, even though the sum of 8 × kMax does not fit in 32
    // bits.
    EXPECT_EQ(picked, d.PickNext('Q', 'Q', second));
    // The eight Q Q entries are the only entries, so the picked index also indexes counts.
    ++counts[*picked];
  }
  // A draw is below 2^31, so it always falls into the first entry's range.
  EXPECT_EQ(counts[0] + counts[1], 200);
}

}  // namespace
}  // namespace velmoro
