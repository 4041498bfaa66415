// SPDX-License-Identifier: MIT
// Learned words, the word section of Dictionary files, the name screen and name scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DictionaryFile.h"
#include "Learning.h"
#include "NameScore.h"
#include "NameScreen.h"
#include "RankedCandidates.h"
#include "SyntheticText.h"
#include "TempDir.h"
#include "Trigram.h"

namespace velmoro {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Writes the text to one file and learns it into a heap dictionary. An ASSERT failing inside this
// void helper returns only from the helper, and the calling test goes on.
class LearnedWordsTest : public ::testing::Test {
 protected:
  void Learn(const std::string& text, bool englishOnly) {
    const std::string path = dir.File("text");
    WriteBytes(path, text);
    ASSERT_EQ(LearnTextFile(path, *d, englishOnly), LearnOutcome::Learned);
  }

  TempDir dir;
  std::unique_ptr<TDictionary> d = std::make_unique<TDictionary>();
};

// Each case clears the dictionary, learns one text and checks words both present and absent, plus
// the exact count, so no extra word slips in. Lookups ignore case. In normal mode digits and bytes
// from 0x80 up stay inside words. In English-only mode they break words, while '_' stays inside.
TEST_F(LearnedWordsTest, WordsEndAtEveryKindOfBoundary) {
  struct Case {
    std::string Text;
    bool EnglishOnly;
    std::vector<std::string> Words;     // recorded, in any case
    std::vector<std::string> NotWords;  // pieces that must not be recorded
  };
  const std::vector<Case> cases{
      {"alpha beta", false, {"ALPHA", "beta"}, {"ALPH", "LPHA", "ALPHA BETA"}},
      {"one,two;three\tfour\nfive\r\nsix",
       false,
       {"one", "two", "three", "four", "five", "six"},
       {"onetwo", "six\r"}},
      {"up[down`left{right\x7fx!y/z@w",
       false,
       {"up", "down", "left", "right", "x", "y", "z", "w"},
       {"updown"}},
      {"r2d2 caf\xc3\xa9 x", false, {"R2D2", "CAF\xc3\xa9", "X"}, {"R", "CAF"}},
      {"r2d2 caf\xc3\xa9 snake_case", true, {"R", "D", "CAF", "SNAKE_CASE"}, {"R2D2", "SNAKE"}},
  };
  for (const Case& c : cases) {
    d->Clear();
    Learn(c.Text, c.EnglishOnly);
    for (const std::string& word : c.Words) EXPECT_TRUE(d->Words().Contains(word)) << word;
    for (const std::string& piece : c.NotWords) EXPECT_FALSE(d->Words().Contains(piece)) << piece;
    EXPECT_EQ(d->Words().Size(), static_cast<std::int32_t>(c.Words.size())) << c.Text;
  }
}

TEST_F(LearnedWordsTest, AWordAcrossReadBlocksIsOneWord) {
  // The first 1 << 20 bytes end in "str" and the text continues with "addle", splitting one word
  // at that boundary. The two words are "straddle" and "end", and Clear empties the word set too.
  std::string text(1 << 20, ' ');
  text.replace(text.size() - 3, 3, "str");
  text += "addle end";
  Learn(text, false);
  EXPECT_TRUE(d->Words().Contains("straddle"));
  EXPECT_FALSE(d->Words().Contains("str"));
  EXPECT_FALSE(d->Words().Contains("addle"));
  EXPECT_EQ(d->Words().Size(), 2);
  d->Clear();
  EXPECT_EQ(d->Words().Size(), 0);
}

// Across read blocks and the batches learning looks words up in, the words are exactly the
// maximal runs of bytes the filter accepts.
TEST_F(LearnedWordsTest, WordsOfALargeTextAreItsRunsOfAcceptedBytes) {
  const std::string text = testing::SyntheticText(3 << 20, 7);
  for (const bool englishOnly : {false, true}) {
    const CharacterValues& values = CharacterValuesFor(englishOnly);
    // Builds the expected set straight from the character table. A run ends at any byte whose
    // value is 0 or at the text's end. Each nonempty run is hashed, and the hashes are then sorted
    // and deduplicated to compare with Sorted().
    std::vector<std::uint64_t> expected;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && values[static_cast<std::uint8_t>(text[i])] != 0) continue;
      if (i > begin)
        expected.push_back(WordSet::HashOf(std::string_view(text).substr(begin, i - begin)));
      begin = i + 1;
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    d->Clear();
    Learn(text, englishOnly);
    EXPECT_EQ(d->Words().Sorted(), expected) << englishOnly;
  }
}

// The set takes MaxWords distinct hashes, and all of the form i * 7919 + 3 differ from 1. Once the
// set is full, a hash already present is still accepted, while a new one is refused and counted in
// Refused. Size stays at MaxWords.
TEST(WordSetTest, HoldsAtMostAMillionWords) {
  WordSet words;
  for (std::uint64_t i = 0; i < WordSet::MaxWords; ++i) ASSERT_TRUE(words.Insert(i * 7919 + 3));
  EXPECT_TRUE(words.Insert(3)) << "a word already there is still taken";
  EXPECT_FALSE(words.Insert(1));
  EXPECT_EQ(words.Size(), WordSet::MaxWords);
  EXPECT_EQ(words.Refused(), 1);
  EXPECT_TRUE(words.Contains(std::uint64_t{(WordSet::MaxWords - 1) * 7919ULL + 3}));
  EXPECT_FALSE(words.Contains(std::uint64_t{1}));
}

TEST_F(LearnedWordsTest, WordSectionRoundTripsAndOlderReadersStopBeforeIt) {
  // Three distinct words: gamma, delta and epsilon.
  Learn("gamma delta gamma epsilon", false);
  const std::int32_t entries = d->Count();
  const std::string withWords = dir.File("words.VMDic");
  ASSERT_EQ(WriteDictionaryFile(withWords, *d), WriteOutcome::Written);

  // The same statistics without words: the file an older writer made, which must be a prefix.
  auto plain = std::make_unique<TDictionary>();
  ASSERT_EQ(ReadDictionaryFile(withWords, *plain, false), ReadOutcome::Loaded);
  EXPECT_EQ(plain->Words().Sorted(), d->Words().Sorted());
  EXPECT_EQ(plain->Words().Size(), 3);
  // The same entries and start counts rebuilt without words give the file that lacks a word
  // section.
  auto noWords = std::make_unique<TDictionary>();
  for (std::int32_t i = 0; i < d->Count(); ++i) {
    noWords->MergeTrigram(d->First(i), d->Second(i), d->Third(i), d->Weight(i), false);
    noWords->MergeStartCount(d->First(i), d->Second(i), d->Third(i), d->StartCount(i), false);
  }
  const std::string without = dir.File("plain.VMDic");
  ASSERT_EQ(WriteDictionaryFile(without, *noWords), WriteOutcome::Written);
  const std::string full = testing::ReadBytes(withWords);
  const std::string old = testing::ReadBytes(without);
  // The word section is appended at the end and begins with kWordSectionTag. It takes 8 bytes of
  // its own plus 8 per word, three words here.
  ASSERT_EQ(full.size(), old.size() + 8 + 8 * 3);
  EXPECT_EQ(full.substr(0, old.size()), old);
  EXPECT_EQ(full.substr(old.size(), 4), kWordSectionTag);

  // Loading two files unions their words; a cut word section is reported and adds none.
  Learn("zeta gamma", false);
  ASSERT_EQ(ReadDictionaryFile(withWords, *plain, false), ReadOutcome::Loaded);
  EXPECT_EQ(plain->Words().Size(), 3);
  const std::string other = dir.File("other.VMDic");
  ASSERT_EQ(WriteDictionaryFile(other, *d), WriteOutcome::Written);
  ASSERT_EQ(ReadDictionaryFile(other, *plain, false), ReadOutcome::Loaded);
  EXPECT_EQ(plain->Words().Size(), 4);
  EXPECT_TRUE(plain->Words().Contains("zeta"));

  // Dropping the last byte cuts only the word section. The load still succeeds with every entry,
  // flags the word section as ignored and adds no words.
  WriteBytes(dir.File("cut.VMDic"), full.substr(0, full.size() - 1));
  auto cut = std::make_unique<TDictionary>();
  ReadNotes notes;
  ASSERT_EQ(ReadDictionaryFile(dir.File("cut.VMDic"), *cut, false, &notes), ReadOutcome::Loaded);
  EXPECT_TRUE(notes.WordSectionIgnored);
  EXPECT_FALSE(notes.StartSectionIgnored);
  EXPECT_EQ(cut->Words().Size(), 0);
  EXPECT_EQ(cut->Count(), entries);

  // A load that leaves sections out takes the rest of the file all the same.
  for (const ReadParts parts :
       {ReadParts{true, false}, ReadParts{false, true}, ReadParts{false, false}}) {
    // Every combination that leaves out words, start counts or both still loads each entry and
    // weight. A left-out section reads as empty or zero, compared against cut, which loaded all
    // but words.
    auto partial = std::make_unique<TDictionary>();
    ASSERT_EQ(ReadDictionaryFile(withWords, *partial, false, nullptr, parts), ReadOutcome::Loaded);
    EXPECT_EQ(partial->Words().Size(), parts.Words ? 3 : 0);
    ASSERT_EQ(partial->Count(), entries);
    for (std::int32_t i = 0; i < entries; ++i) {
      EXPECT_EQ(partial->Weight(i), cut->Weight(i)) << i;
      EXPECT_EQ(partial->StartCount(i), parts.WordStarts ? cut->StartCount(i) : 0) << i;
    }
  }
}

// Rejects listed words and some longer forms of them, in any case. Ordinary words that contain
// such letters stay, and cumulus is kept even though cum is rejected.
TEST(NameScreenTest, OffensiveListRejectsWordsNotTheWordsAroundThem) {
  NameScreen screen;
  screen.RejectOffensive();
  for (const char* kept : {"classic", "passion", "BASS", "assess", "therapist", "saturday",
                           "cocoon", "spice", "grape", "shore", "torpedo", "sussex", "analyst",
                           "cumulus", "title", "scrap", "bumble", "velmoro"}) {
    EXPECT_FALSE(screen.Rejects(kept)) << kept;
  }
  for (const char* rejected : {"ass", "ASS", "fuckle", "BULLSHITO", "rape", "Twatery", "cum",
                               "porno", "anus", "nazi", "sex", "Pussycat"}) {
    EXPECT_TRUE(screen.Rejects(rejected)) << rejected;
  }
}

// Words from a dictionary's set and single words given by hand are rejected whole, in any case.
// RejectContaining rejects any text holding the piece anywhere. The offensive list is off unless
// asked for, so "fuck" passes here.
TEST(NameScreenTest, OwnListsRejectWordsAndTextsInAnyCase) {
  auto d = std::make_unique<TDictionary>();
  d->MergeWord(WordSet::HashOf("lumen"));
  NameScreen screen;
  EXPECT_TRUE(screen.IsEmpty());
  screen.RejectWords(d->Words());
  screen.RejectWord("Corvo");
  screen.RejectContaining("acme");
  EXPECT_FALSE(screen.IsEmpty());
  for (const char* rejected : {"LUMEN", "lumen", "corvo", "ACMEX", "xAcMe"}) {
    EXPECT_TRUE(screen.Rejects(rejected)) << rejected;
  }
  for (const char* kept : {"LUMENS", "CORV", "ACM", "fuck"}) {
    EXPECT_FALSE(screen.Rejects(kept)) << kept;
  }
}

// (A, B, C) weight 2, one word start; (B, C, D) weight 3; (B, C, end) weight 1.
class NameScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.MergeTrigram('A', 'B', 'C', 2, false);
    d.MergeTrigram('B', 'C', 'D', 3, false);
    d.MergeTrigram('B', 'C', 0, 1, false);
    d.MergeStartCount('A', 'B', 'C', 1, false);
  }
  std::unique_ptr<TDictionary> owned = std::make_unique<TDictionary>();
  TDictionary& d = *owned;
};

// In Weighted mode, "ABCD" averages the start ABC (2 of 5) with D after BC (3 of 4), and "abc"
// averages the same start with the end after BC (1 of 4). In Word mode ABC holds every start
// count, so its start step is log2 1 = 0. A name needing a missing step, or shorter than three
// letters, gets no score.
TEST_F(NameScoreTest, MeanOfLogStepsComputedByHand) {
  const double l = std::log2(0.4);     // start ABC by weight: 2 of 5
  const double d4 = std::log2(0.75);   // D after BC: 3 of 4
  const double end = std::log2(0.25);  // end after BC: 1 of 4
  struct Case {
    StartMode Mode;
    const char* Name;
    std::optional<double> Score;
  };
  const std::vector<Case> cases{
      {StartMode::Weighted, "ABCD", (l + d4) / 2},  {StartMode::Weighted, "abc", (l + end) / 2},
      {StartMode::Weighted, "BCD", std::log2(0.6)}, {StartMode::Word, "ABCD", d4 / 2},
      {StartMode::Word, "BCD", std::nullopt},  // never the start of a word
      {StartMode::Uniform, "AbCd", (-1 + d4) / 2},  {StartMode::Weighted, "ABD", std::nullopt},
      {StartMode::Weighted, "AB", std::nullopt},    {StartMode::Weighted, "ABCDE", std::nullopt},
  };
  for (const Case& c : cases) {
    const NameScorer scorer(d, c.Mode);
    const std::optional<double> score = scorer.Score(c.Name);
    ASSERT_EQ(score.has_value(), c.Score.has_value()) << c.Name;
    if (score) {
      EXPECT_NEAR(*score, *c.Score, 1e-12) << c.Name;
    }
  }
  // ScoreText prints three decimals and shows a tiny negative as "0.000", without a minus sign. No
  // score prints "none".
  EXPECT_EQ(ScoreText((l + d4) / 2), "-0.868");
  EXPECT_EQ(ScoreText(std::nullopt), "none");
  EXPECT_EQ(ScoreText(-0.0001), "0.000");
}

TEST_F(NameScoreTest, PercentileCountsSampledScoresNotAbove) {
  // With length 4 the samples are ABCD (three in ten), ABC (one in ten, scored lowest) and BCD
  // (six in ten, scored highest).
  const NameScorer scorer(d, StartMode::Weighted);
  ScorePercentiles percentiles(scorer, d);
  const double abcd = *scorer.Score("ABCD");
  const double bcd = *scorer.Score("BCD");
  ASSERT_LT(abcd, bcd);
  // A percentile is the share, in percent, of sampled names of the given length that score at or
  // below the value. Below every sample it is 0, at the top score 100, and ABCD falls strictly
  // between.
  const double atAbcd = percentiles.Percentile(abcd, 4);
  EXPECT_GT(atAbcd, 20.0);  // ABCD starts two draws in five
  EXPECT_LT(atAbcd, 60.0);
  EXPECT_EQ(percentiles.Percentile(bcd, 4), 100.0);
  EXPECT_EQ(percentiles.Percentile(abcd - 1, 4), 0.0);
}

}  // namespace
}  // namespace velmoro
