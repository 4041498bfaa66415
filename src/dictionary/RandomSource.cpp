// SPDX-License-Identifier: MIT
#include "RandomSource.h"

#include <chrono>

namespace velmoro {
namespace {
// High half 346, low half 20,021.
constexpr std::uint64_t kMultiplier = 0x0000015A00004E35ULL;
constexpr std::uint32_t kSeedMultiplier = 22695477U;
}  // namespace

void RandomSource::Randomize(std::uint32_t clockSeconds) {
  // The seed step advances only the low half; the high half starts at 0.
  const std::uint32_t low = clockSeconds * kSeedMultiplier + 1U;
  state_ = low;
}

std::int32_t RandomSource::Draw() {
  state_ = state_ * kMultiplier + 1U;
  return static_cast<std::int32_t>((state_ >> 32) & 0x7FFFFFFFU);
}

std::int64_t RandomSource::RandomBelow(std::int64_t n) {
  if (n == 0) return 0;
  return Draw() % n;
}

std::int64_t RandomSource::RandomBelowWide(std::int64_t n) {
  constexpr std::int64_t kOneDraw = std::int64_t{1} << 31;
  if (n <= kOneDraw) return RandomBelow(n);
  const std::int64_t high = Draw();
  return ((high << 31) | Draw()) % n;
}

std::uint32_t ClockSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace velmoro
