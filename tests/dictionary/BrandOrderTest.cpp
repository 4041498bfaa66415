// SPDX-License-Identifier: MIT
#include "BrandOrder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "BuiltInDictionary.h"
#include "RankedCandidates.h"

namespace velmoro {
namespace {

std::string StartOf(const std::string& name) { return name.substr(0, 3); }
std::string EndOf(const std::string& name) { return name.substr(name.size() - 3); }

// Within each round of twenty, no start and no ending twice, as long as the batch has names that
// differ; the less natural names at or below the 60th percentile come before the others.
TEST(BrandOrderTest, RoundsOfTwentyVaryStartsAndEndings) {
  const NameScorer scorer(BuiltIn(), StartMode::Word);
  BrandOrder order(scorer);
  WordSource source(BuiltIn(), 8, 7, StartMode::Word);
  CandidateFilter filter(NameFilter{.MinLength = 5, .Unique = true, .Domain = true});
  std::vector<ScoredName> batch;
  while (batch.size() < 400) {
    if (auto name = filter.Take(source.Next())) batch.push_back({*name, scorer.Score(*name)});
  }
  std::vector<ScoredName> arranged = batch;
  order.Arrange(arranged);
  ASSERT_EQ(arranged.size(), batch.size());
  std::multiset<std::string> before;
  std::multiset<std::string> after;
  for (const auto& name : batch) before.insert(name.Text);
  for (const auto& name : arranged) after.insert(name.Text);
  EXPECT_EQ(before, after);
  for (std::size_t round = 0; round < 3; ++round) {
    std::map<std::string, int> starts;
    std::map<std::string, int> endings;
    for (std::size_t i = round * 20; i < round * 20 + 20; ++i) {
      EXPECT_EQ(++starts[StartOf(arranged[i].Text)], 1) << arranged[i].Text;
      EXPECT_EQ(++endings[EndOf(arranged[i].Text)], 1) << arranged[i].Text;
    }
  }
  ScorePercentiles percentiles(scorer, BuiltIn());
  for (std::size_t i = 0; i < 20; ++i) {
    ASSERT_TRUE(arranged[i].Score);
    EXPECT_LE(percentiles.Percentile(*arranged[i].Score,
                                     static_cast<std::int32_t>(arranged[i].Text.size())),
              BrandOrder::kMostNatural)
        << arranged[i].Text;
  }
}

TEST(BrandOrderTest, NamesThatAllShareAnEndingKeepTheirOrderAfterTheFirst) {
  const NameScorer scorer(BuiltIn(), StartMode::Word);
  BrandOrder order(scorer);
  std::vector<ScoredName> batch{{"aaaxyz", std::nullopt},
                                {"bbbxyz", std::nullopt},
                                {"cccxyz", std::nullopt},
                                {"dddqrs", std::nullopt}};
  order.Arrange(batch);
  std::vector<std::string> texts;
  for (const auto& name : batch) texts.push_back(name.Text);
  // Round one takes aaaxyz and dddqrs; each later round one of the rest.
  EXPECT_EQ(texts, (std::vector<std::string>{"aaaxyz", "dddqrs", "bbbxyz", "cccxyz"}));
}

// A ranked run hands out each batch in brand order, without repeats; its first names are the
// same however many are wanted, since batches have a fixed size.
TEST(RankedCandidatesTest, BatchesComeInBrandOrderWithoutRepeats) {
  const NameScorer scorer(BuiltIn(), StartMode::Word);
  const auto firstNames = [&](std::int64_t batchSize, int wanted) {
    WordSource source(BuiltIn(), 8, 42, StartMode::Word);
    CandidateFilter filter(NameFilter{.Unique = true, .Domain = true});
    RankedCandidates ranked(source, filter, scorer, batchSize, 100000);
    std::vector<std::string> names;
    for (int i = 0; i < wanted; ++i) {
      const auto name = ranked.Next();
      if (!name) break;
      EXPECT_EQ(name->Score, scorer.Score(name->Text));
      names.push_back(name->Text);
    }
    return names;
  };
  const std::vector<std::string> few = firstNames(kBestFirstBatch, 3);
  const std::vector<std::string> many = firstNames(kBestFirstBatch, 900);
  ASSERT_EQ(many.size(), 900U);
  EXPECT_TRUE(std::equal(few.begin(), few.end(), many.begin()));
  EXPECT_EQ(std::set<std::string>(many.begin(), many.end()).size(), many.size());

  WordSource source(BuiltIn(), 8, 42, StartMode::Word);
  CandidateFilter filter(NameFilter{.Unique = true, .Domain = true});
  std::vector<ScoredName> batch;
  while (batch.size() < static_cast<std::size_t>(kBestFirstBatch)) {
    if (auto name = filter.Take(source.Next())) batch.push_back({*name, scorer.Score(*name)});
  }
  BrandOrder order(scorer);
  order.Arrange(batch);
  for (std::size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(batch[i].Text, many[i]) << i;
}

}  // namespace
}  // namespace velmoro
