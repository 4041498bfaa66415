// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace velmoro {

// The zeroed slots of a hash table of 64-bit words. Tables of megabytes come zeroed from the
// system on huge pages (AllocateZeroedPages): growing to the largest one then takes a few page
// faults and no pass that zeroes it; with vectors, those cost learning 50 MB of random bytes
// about 100 ms.
struct SlotRelease {
  std::size_t Count;  // zero in an empty table, as value-initialising makes it
  void operator()(std::uint64_t* table) const noexcept;
};
using HashSlots = std::unique_ptr<std::uint64_t[], SlotRelease>;

HashSlots AllocateHashSlots(std::size_t count);

inline std::span<const std::uint64_t> SlotsOf(const HashSlots& table) {
  return {table.get(), table ? table.get_deleter().Count : 0};
}

}  // namespace velmoro
