// SPDX-License-Identifier: MIT
// The indexed TDictionary against the plain linear-scan oracle: same entries in the same order,
// same weights, same choices and the same words, on random inputs and a table-filling text.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "CollectWords.h"
#include "DictionaryFile.h"
#include "Learning.h"
#include "LinearScanDictionary.h"
#include "SyntheticText.h"
#include "TempDir.h"

namespace velmoro {
namespace {

using oracle::LinearScanDictionary;

void ExpectSameTable(const TDictionary& d, const LinearScanDictionary& o) {
  ASSERT_EQ(d.Count(), o.Count());
  for (std::int32_t i = 0; i < d.Count(); ++i) {
    ASSERT_EQ(d.First(i), o.First(i)) << i;
    ASSERT_EQ(d.Second(i), o.Second(i)) << i;
    ASSERT_EQ(d.Third(i), o.Third(i)) << i;
    ASSERT_EQ(d.Weight(i), o.Weight(i)) << i;
    ASSERT_EQ(d.StartCount(i), o.StartCount(i)) << i;
  }
}

void ExpectSamePicks(const TDictionary& d, const LinearScanDictionary& o, std::uint32_t seed) {
  RandomSource forIndex;
  RandomSource forOracle;
  forIndex.Randomize(seed);
  forOracle.Randomize(seed);
  for (std::int32_t i = 0; i < d.Count(); i += 1 + d.Count() / 500) {
    const auto a = d.First(i);
    const auto b = d.Second(i);
    ASSERT_EQ(d.PickNext(a, b, forIndex), o.PickNext(a, b, forOracle)) << i;
    ASSERT_EQ(d.PickNext(b, a, forIndex), o.PickNext(b, a, forOracle)) << i;
  }
  ASSERT_EQ(forIndex.State(), forOracle.State());
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Differential, RandomTrigramsAndWeightsInBothModes) {
  std::mt19937 engine(20261212);
  // Small alphabets make repeats and shared pairs common; extreme weights test saturation.
  const std::string alphabet = "aAbBcC1 .\x80\xFF[_z{";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> weight(-3, 9);
  std::bernoulli_distribution extreme(0.02);
  std::bernoulli_distribution english(0.3);
  for (int round = 0; round < 5; ++round) {
    auto d = std::make_unique<TDictionary>();
    LinearScanDictionary o;
    for (int i = 0; i < 5000; ++i) {
      const auto c1 = static_cast<std::uint8_t>(alphabet[pick(engine)]);
      const auto c2 = static_cast<std::uint8_t>(alphabet[pick(engine)]);
      const auto c3 = static_cast<std::uint8_t>(alphabet[pick(engine)]);
      const bool flag = english(engine);
      const std::int32_t n =
          extreme(engine) ? (weight(engine) > 3 ? INT32_MAX : INT32_MIN) : weight(engine);
      ASSERT_EQ(d->MergeTrigram(c1, c2, c3, n, flag), o.MergeTrigram(c1, c2, c3, n, flag));
      const bool atWordStart = english(engine);
      ASSERT_EQ(d->AddTrigram(c3, c1, c2, flag, atWordStart),
                o.AddTrigram(c3, c1, c2, flag, atWordStart));
    }
    ExpectSameTable(*d, o);
    ExpectSamePicks(*d, o, round);
  }
}

// The same text learned from a file by the engine's block reader and byte by byte by the oracle.
struct LearnedBoth {
  std::unique_ptr<TDictionary> Indexed = std::make_unique<TDictionary>();
  LinearScanDictionary Oracle;
};

LearnedBoth LearnBoth(const std::string& text, bool englishOnly, const testing::TempDir& dir) {
  testing::WriteBytes(dir.File("text"), text);
  LearnedBoth learned;
  EXPECT_EQ(LearnTextFile(dir.File("text"), *learned.Indexed, englishOnly), LearnOutcome::Learned);
  learned.Oracle.Learn(Bytes(text), englishOnly);
  return learned;
}

// Learned through the file reader's blocks against the byte-by-byte walk, past the point where
// the table is full; then saved, loaded back, and used to generate words.
TEST(Differential, TableFillingTextLearnedLoadedAndGenerated) {
  testing::TempDir dir;
  const LearnedBoth learned = LearnBoth(testing::SyntheticText(260000, 7), false, dir);
  const TDictionary* d = learned.Indexed.get();
  const LinearScanDictionary& o = learned.Oracle;
  ASSERT_EQ(d->Count(), TDictionary::MaxEntries) << "the text must fill the table";
  ExpectSameTable(*d, o);
  ExpectSamePicks(*d, o, 1);

  ASSERT_EQ(WriteDictionaryFile(dir.File("full.VMDic"), *d), WriteOutcome::Written);
  auto loaded = std::make_unique<TDictionary>();
  ASSERT_EQ(ReadDictionaryFile(dir.File("full.VMDic"), *loaded, false), ReadOutcome::Loaded);
  ExpectSameTable(*loaded, o);

  for (const std::uint32_t second : {0U, 1700000000U}) {
    const testing::WordList result = testing::CollectWords(*loaded, 300, 12, second);
    ASSERT_EQ(result.Outcome, GenerateOutcome::Generated);
    EXPECT_EQ(result.Words, oracle::GenerateWords(o, 300, 12, second));
  }
}

TEST(Differential, EnglishOnlyTextThroughSeveralBlocks) {
  testing::TempDir dir;
  const LearnedBoth learned = LearnBoth(testing::SyntheticText(2500000, 11), true, dir);
  const TDictionary* d = learned.Indexed.get();
  const LinearScanDictionary& o = learned.Oracle;
  ExpectSameTable(*d, o);
  EXPECT_EQ(testing::CollectWords(*d, 200, 10, 42).Words, oracle::GenerateWords(o, 200, 10, 42));
}

}  // namespace
}  // namespace velmoro
