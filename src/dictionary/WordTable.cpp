// SPDX-License-Identifier: MIT
#include "WordTable.h"

#include <bit>
#include <utility>

#include "ZeroedPages.h"

namespace velmoro {
namespace {

constexpr std::size_t kFirstSize = 1024;
// From this many slots (one huge page) on, a table comes from AllocateZeroedPages.
constexpr std::size_t kPagedSlots = (std::size_t{2} << 20) / sizeof(std::uint64_t);

}  // namespace

void WordTable::Reserve(std::size_t words) {
  while (3 * words > 2 * (mask_ + 1) || !slots_) Grow();
}

void WordTable::Grow() {
  const std::size_t count = slots_ ? 2 * (mask_ + 1) : kFirstSize;
  auto* fresh =
      count < kPagedSlots
          ? new std::uint64_t[count]()
          : static_cast<std::uint64_t*>(AllocateZeroedPages(count * sizeof(std::uint64_t)));
  auto old = std::exchange(slots_, {fresh, SlotRelease{count}});
  const std::size_t oldCount = old ? mask_ + 1 : 0;
  mask_ = count - 1;
  shift_ = 64 - std::countr_zero(count);
  for (std::size_t i = 0; i < oldCount; ++i) {
    const std::uint64_t stored = old[i];
    if (stored == 0) continue;
    std::size_t slot = Home(stored);
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = stored;
  }
}

void WordTable::SlotRelease::operator()(std::uint64_t* slots) const noexcept {
  if (Count < kPagedSlots) {
    delete[] slots;
  } else {
    FreeZeroedPages(slots, Count * sizeof(std::uint64_t));
  }
}

}  // namespace velmoro
