// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "RandomSource.h"

namespace velmoro {
namespace {

// Randomize(0) leaves State at 1, so seeding sets the state to the seed times a multiplier plus
// one; 346 is then the first value Draw returns.
TEST(RandomSource, FirstDrawAfterClockZeroIsTheCheckValue) {
  RandomSource random;
  random.Randomize(0);
  EXPECT_EQ(random.State(), 1U);
  EXPECT_EQ(random.Draw(), 346);
}

TEST(RandomSource, SeedStepTouchesOnlyTheLowHalf) {
  RandomSource random;
  random.Randomize(0xFFFFFFFFU);
  // The expected product is worked out in 32-bit unsigned arithmetic and wraps before it widens,
  // so State must keep only the low 32 bits of seed times multiplier plus one, with the high half
  // zero.
  EXPECT_EQ(random.State(), std::uint64_t{0xFFFFFFFFU * 22695477U + 1U});
}

TEST(RandomSource, BelowZeroTakesNoDrawBelowOneTakesOne) {
  RandomSource random;
  random.Randomize(7);
  const std::uint64_t before = random.State();
  // A bound of 0 returns 0 without drawing, so the state is unchanged; a bound of 1 still takes a
  // draw, although 0 is its only result.
  EXPECT_EQ(random.RandomBelow(0), 0);
  EXPECT_EQ(random.State(), before);

  EXPECT_EQ(random.RandomBelow(1), 0);
  EXPECT_NE(random.State(), before);
}

TEST(RandomSource, BelowReducesOneDrawKeepingItsSign) {
  for (const std::int64_t bound : {std::int64_t{7}, std::int64_t{-7}, std::int64_t{1} << 40}) {
    RandomSource drawing;
    RandomSource reducing;
    drawing.Randomize(12345);
    reducing.Randomize(12345);
    for (int i = 0; i < 1000; ++i) {
      const std::int64_t v = drawing.Draw();
      const std::int64_t r = reducing.RandomBelow(bound);
      ASSERT_GE(v, 0);
      // Each RandomBelow call takes exactly one draw and reduces it by the bound's magnitude, so
      // -7 gives the same results as 7, and 2^40 leaves each draw unchanged.
      ASSERT_EQ(r, bound > 0 ? v % bound : v % -bound) << bound;
    }
  }
}

}  // namespace
}  // namespace velmoro
