// SPDX-License-Identifier: MIT
#include "WordSet.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace velmoro {
namespace {

constexpr std::size_t kFirstSize = 1024;

}  // namespace

std::uint64_t WordSet::HashOf(std::string_view word) {
  std::uint64_t hash = kHashStart;
  for (const char c : word) {
    const auto byte = static_cast<std::uint8_t>(c);
    hash = Step(hash, byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 0x20) : byte);
  }
  return hash;
}

bool WordSet::Insert(std::uint64_t hash) {
  hash = Stored(hash);
  // At most half full, so probes stay short; the largest table holds MaxWords at under half.
  if (2 * (static_cast<std::size_t>(size_) + 1) > SlotCount() && size_ < MaxWords) Grow();
  std::size_t slot = Home(hash);
  const std::size_t mask = SlotCount() - 1;
  while (slots_[slot] != 0) {
    // A hash already present succeeds even when the set is full; only new hashes are refused.
    if (slots_[slot] == hash) return true;
    slot = (slot + 1) & mask;
  }
  if (size_ >= MaxWords) {
    ++refused_;
    return false;
  }
  slots_[slot] = hash;
  ++size_;
  return true;
}

bool WordSet::Contains(std::uint64_t hash) const {
  if (!slots_) return false;
  hash = Stored(hash);
  const std::size_t mask = SlotCount() - 1;
  for (std::size_t slot = Home(hash); slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (slots_[slot] == hash) return true;
  }
  return false;
}

void WordSet::Clear() {
  // Back to no table. The next Insert grows it again from kFirstSize.
  slots_ = {};
  shift_ = 64;
  size_ = 0;
  refused_ = 0;
}

std::vector<std::uint64_t> WordSet::Sorted() const {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(static_cast<std::size_t>(size_));
  const std::span<const std::uint64_t> slots = SlotsOf(slots_);
  // Zero marks an empty slot, and Stored keeps a zero hash as 1, so skipping zeros loses no word.
  std::copy_if(slots.begin(), slots.end(), std::back_inserter(hashes),
               [](std::uint64_t h) { return h != 0; });
  std::sort(hashes.begin(), hashes.end());
  return hashes;
}

void WordSet::Grow() {
  const std::size_t count = slots_ ? 2 * SlotCount() : kFirstSize;
  const HashSlots old = std::exchange(slots_, AllocateHashSlots(count));
  // Home keeps the product's top log2(count) bits: 2048 slots gives a shift of 53 and homes 0 to
  // 2047.
  shift_ = 64 - std::countr_zero(count);
  const std::size_t mask = count - 1;
  for (const std::uint64_t hash : SlotsOf(old)) {
    if (hash == 0) continue;
    std::size_t slot = Home(hash);
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = hash;
  }
}

}  // namespace velmoro
