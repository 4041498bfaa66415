// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "WordTable.h"

namespace velmoro {
namespace {

// A presence made for more words than came is shrunk to their size: it must still hold every word
// (a lookup it misses would pass a word as a coined name) and still turn most others away.
TEST(WordPresenceTest, ShrinkingKeepsEveryWordAndStaysSelective) {
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> words(100'000);
  for (std::uint64_t& word : words) word = random();
  WordPresence presence(400'000);
  for (const std::uint64_t word : words) presence.Add(word);

  presence.ShrinkTo(words.size());

  EXPECT_EQ(presence.Bits(), WordPresence::BitsFor(words.size()));
  EXPECT_LT(presence.Bits(), WordPresence::BitsFor(400'000));
  for (const std::uint64_t word : words) ASSERT_TRUE(presence.MayHold(word)) << word;
  int others = 0;
  for (int i = 0; i < 100'000; ++i) others += presence.MayHold(random()) ? 1 : 0;
  EXPECT_LT(others, 15'000);  // about one in ten
}

}  // namespace
}  // namespace velmoro
