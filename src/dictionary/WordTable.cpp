// SPDX-License-Identifier: MIT
#include "WordTable.h"

#include <bit>
#include <utility>

namespace velmoro {
namespace {

constexpr std::size_t kFirstSize = 1024;

}  // namespace

void WordTable::Reserve(std::size_t words) {
  // At most two thirds full, so that probes stay short (most lookups miss, and a miss ends at an
  // empty slot) while seven languages' words fit in 32 MiB.
  while (3 * words > 2 * (mask_ + 1) || !slots_) Grow();
}

void WordTable::Grow() {
  const std::size_t count = slots_ ? 2 * (mask_ + 1) : kFirstSize;
  const HashSlots old = std::exchange(slots_, AllocateHashSlots(count));
  mask_ = count - 1;
  shift_ = 64 - std::countr_zero(count);
  for (const std::uint64_t stored : SlotsOf(old)) {
    if (stored == 0) continue;
    std::size_t slot = Home(stored);
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = stored;
  }
}

}  // namespace velmoro
