// SPDX-License-Identifier: MIT
#include "HashSlots.h"

#include "ZeroedPages.h"

namespace velmoro {
namespace {

// From this many slots (one huge page) on, a table comes from AllocateZeroedPages.
constexpr std::size_t kPagedSlots = (std::size_t{2} << 20) / sizeof(std::uint64_t);

}  // namespace

HashSlots AllocateHashSlots(std::size_t count) {
  if (count < kPagedSlots) return HashSlots(new std::uint64_t[count](), SlotRelease{count});
  return HashSlots(static_cast<std::uint64_t*>(AllocateZeroedPages(count * sizeof(std::uint64_t))),
                   SlotRelease{count});
}

void SlotRelease::operator()(std::uint64_t* table) const noexcept {
  if (Count < kPagedSlots) {
    delete[] table;
  } else {
    FreeZeroedPages(table, Count * sizeof(std::uint64_t));
  }
}

}  // namespace velmoro
