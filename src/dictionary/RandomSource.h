// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace velmoro {

// The generator's random source: a 64-bit linear congruential state seeded from the clock in whole
// seconds, so two runs seeded within the same second draw the same sequence.
class RandomSource {
 public:
  // Seeds from a clock reading in whole seconds since 1970 (taken as unsigned 32-bit).
  void Randomize(std::uint32_t clockSeconds);

  // One draw: a value from 0 to 2^31 - 1.
  std::int32_t Draw();

  // 0 without a draw when n is 0; otherwise one draw reduced modulo n, keeping the draw's sign,
  // so a negative n yields 0 .. |n| - 1. Takes 64-bit bounds so that large weight sums stay
  // defined; for every 32-bit n the result is the plain 32-bit one.
  std::int64_t RandomBelow(std::int64_t n);
  // For bounds up to 2^62: RandomBelow(n), one draw, while n is at most 2^31; above, where one
  // draw cannot reach every value, two draws joined into 62 bits and reduced modulo n.
  std::int64_t RandomBelowWide(std::int64_t n);

  std::uint64_t State() const { return state_; }

 private:
  std::uint64_t state_ = 0;
};

// The current clock reading in whole seconds since 1970, as the random source takes it.
std::uint32_t ClockSeconds();

}  // namespace velmoro
