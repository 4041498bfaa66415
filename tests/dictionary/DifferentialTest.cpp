// SPDX-License-Identifier: MIT
// The indexed TDictionary against the plain linear-scan oracle: same entries in the same order,
// same weights, same choices and the same words, on random inputs and a table-filling text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "CollectWords.h"
#include "DictionaryFile.h"
#include "Learning.h"
#include "LinearScanDictionary.h"
#include "SyntheticText.h"
#include "TempDir.h"

namespace velmoro {
namespace {

using oracle::LinearScanDictionary;

// Against the oracle, or against another TDictionary.
template <typename Expected>
void ExpectSameTable(const TDictionary& d, const Expected& o) {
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

void AppendInt32(std::string& bytes, std::int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> shift));
  }
}

// Trigrams over a small alphabet, so that repeats and shared pairs are common, with weights that
// are now and then extreme, to test saturation.
class RandomTrigrams {
 public:
  explicit RandomTrigrams(std::uint32_t seed) : Engine(seed) {}
  std::uint8_t Character() { return static_cast<std::uint8_t>(kAlphabet[pick_(Engine)]); }
  std::int32_t Weight() {
    return extreme_(Engine) ? (weight_(Engine) > 3 ? INT32_MAX : INT32_MIN) : weight_(Engine);
  }

  std::mt19937 Engine;

 private:
  static constexpr std::string_view kAlphabet = "aAbBcC1 .\x80\xFF[_z{";
  std::uniform_int_distribution<std::size_t> pick_{0, kAlphabet.size() - 1};
  std::uniform_int_distribution<int> weight_{-3, 9};
  std::bernoulli_distribution extreme_{0.02};
};

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Differential, RandomTrigramsAndWeightsInBothModes) {
  RandomTrigrams random(20261212);
  std::bernoulli_distribution english(0.3);
  for (int round = 0; round < 5; ++round) {
    auto d = std::make_unique<TDictionary>();
    LinearScanDictionary o;
    for (int i = 0; i < 5000; ++i) {
      const auto c1 = random.Character();
      const auto c2 = random.Character();
      const auto c3 = random.Character();
      const bool flag = english(random.Engine);
      const std::int32_t n = random.Weight();
      ASSERT_EQ(d->MergeTrigram(c1, c2, c3, n, flag), o.MergeTrigram(c1, c2, c3, n, flag));
      const bool atWordStart = english(random.Engine);
      ASSERT_EQ(d->AddTrigram(c3, c1, c2, flag, atWordStart),
                o.AddTrigram(c3, c1, c2, flag, atWordStart));
    }
    ExpectSameTable(*d, o);
    ExpectSamePicks(*d, o, round);
  }
}

// A file's records, merged in blocks that filter and fetch ahead, against the same records merged
// one by one: repeats close together, records the filter refuses between them, extreme weights,
// more records than one read block, and a table that already holds entries.
TEST(Differential, FileRecordsMergeAsTheyWouldOneByOne) {
  RandomTrigrams random(20261213);
  struct Record {
    std::uint8_t First, Second, Third;
    std::int32_t Count;
  };
  const auto randomRecords = [&](int count, bool starts) {
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
      const std::int32_t n = random.Weight();
      const std::uint8_t first = random.Character();
      const std::uint8_t second = random.Character();
      // A negative start count makes the whole section ignored.
      records.push_back({first, second, random.Character(), starts ? std::max(n, 0) : n});
    }
    return records;
  };
  const auto recordBytes = [](const std::vector<Record>& records) {
    std::string bytes;
    AppendInt32(bytes, static_cast<std::int32_t>(records.size()));
    for (const Record& r : records) {
      bytes +=
          {static_cast<char>(r.First), static_cast<char>(r.Second), static_cast<char>(r.Third)};
      AppendInt32(bytes, r.Count);
    }
    return bytes;
  };

  testing::TempDir dir;
  for (const bool englishOnly : {false, true}) {
    const std::vector<Record> already = randomRecords(300, false);
    const std::vector<Record> entries = randomRecords(5000, false);
    const std::vector<Record> starts = randomRecords(3000, true);
    std::string banner;
    AppendInt32(banner, 4);
    banner += "Test";
    testing::WriteBytes(dir.File("records.VMDic"), banner + recordBytes(entries) + banner +
                                                       std::string(kStartSectionTag) +
                                                       recordBytes(starts));

    auto loaded = std::make_unique<TDictionary>();
    auto oneByOne = std::make_unique<TDictionary>();
    LinearScanDictionary oracle;
    for (const Record& r : already) {
      loaded->MergeTrigram(r.First, r.Second, r.Third, r.Count, englishOnly);
      oneByOne->MergeTrigram(r.First, r.Second, r.Third, r.Count, englishOnly);
      oracle.MergeTrigram(r.First, r.Second, r.Third, r.Count, englishOnly);
    }
    const std::int32_t before = loaded->Count();
    ReadNotes notes;
    ASSERT_EQ(ReadDictionaryFile(dir.File("records.VMDic"), *loaded, englishOnly, &notes),
              ReadOutcome::Loaded);
    EXPECT_FALSE(notes.StartSectionIgnored);
    for (const Record& r : entries) {
      oneByOne->MergeTrigram(r.First, r.Second, r.Third, r.Count, englishOnly);
      oracle.MergeTrigram(r.First, r.Second, r.Third, r.Count, englishOnly);
    }
    for (const Record& r : starts) {
      oneByOne->MergeStartCount(r.First, r.Second, r.Third, r.Count, englishOnly);
    }

    ASSERT_GT(loaded->Count(), before);
    ExpectSameTable(*loaded, *oneByOne);
    EXPECT_EQ(loaded->StartEntryCount(), oneByOne->StartEntryCount());
    ExpectSamePicks(*loaded, oracle, englishOnly ? 2 : 3);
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
