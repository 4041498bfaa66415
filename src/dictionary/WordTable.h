// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "HashSlots.h"

namespace velmoro {

// Words of several lists in one hash table, each with the set of lists it comes from: one probe
// answers for every list. A word is its 64-bit hash (WordSet::HashOf) without the low kFreeBits,
// which the slot uses for the lists' bits (and a caller may use for its own), so a slot is one
// word and 0 marks an empty one. Two words whose hashes differ only in those bits count as one,
// which among a few million words and their neighbours happens about once in 10^3 runs and at
// worst keeps out one more name.
class WordTable {
 public:
  static constexpr int kFreeBits = 15;
  static constexpr std::uint64_t kKey = ~((std::uint64_t{1} << kFreeBits) - 1);

  WordTable() = default;
  WordTable(WordTable&&) noexcept = default;
  WordTable& operator=(WordTable&&) noexcept = default;

  // Makes room for words in all, so that filling the table does not move it again and again.
  void Reserve(std::size_t words);
  // Adds lists (a nonzero set of bits) to the word of each of hashes, calling added(hash) for each
  // that did not have all of them already. The slots of the words a few ahead are fetched while one
  // is put in, so that the cache misses of a table of megabytes overlap.
  template <typename Added>
  void InsertAll(std::span<const std::uint64_t> hashes, std::uint8_t lists, Added added);
  // The lists that hold the word of hash; 0 for none.
  std::uint8_t ListsOf(std::uint64_t hash) const {
    if (!slots_) return 0;
    const std::uint64_t key = hash & kKey;
    for (std::size_t slot = Home(hash);; slot = (slot + 1) & mask_) {
      const std::uint64_t stored = slots_[slot];
      if (stored == 0) return 0;
      if ((stored & kKey) == key) return static_cast<std::uint8_t>(stored);
    }
  }
  // Fetches the home slot of hash into the cache ahead of ListsOf.
  void Prefetch(std::uint64_t hash) const {
    if (slots_) __builtin_prefetch(&slots_[Home(hash)]);
  }
  std::size_t Size() const { return size_; }

  // Which of kFillingParts equal parts of any table the home slot of hash lies in, front to back:
  // words put in part by part fill a table with most of their slots in the cache. (Finer parts
  // cost more to order than they save.)
  static constexpr std::size_t kFillingParts = 256;
  static std::size_t FillingPart(std::uint64_t hash) {
    return static_cast<std::size_t>(SlotOrder(hash) >> 56);
  }
  // Calls visit(hash) for each word, with the hash's free bits cleared.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t i = 0; slots_ && i <= mask_; ++i) {
      if (slots_[i] != 0) visit(slots_[i] & kKey);
    }
  }

 private:
  // Home slots lie in the order of this, in a table of any size.
  static std::uint64_t SlotOrder(std::uint64_t hash) {
    return (hash >> kFreeBits) * 0x9E3779B97F4A7C15ULL;
  }
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(SlotOrder(hash) >> shift_);
  }
  void Grow();

  HashSlots slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t size_ = 0;
};

template <typename Added>
void WordTable::InsertAll(std::span<const std::uint64_t> hashes, std::uint8_t lists, Added added) {
  Reserve(size_ + hashes.size());
  // The table stays where it is meanwhile: its fields in registers, not read again after each
  // store.
  std::uint64_t* const table = slots_.get();
  const std::size_t mask = mask_;
  std::size_t size = size_;
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    if (i + kAhead < hashes.size()) __builtin_prefetch(&table[Home(hashes[i + kAhead])], 1);
    const std::uint64_t key = hashes[i] & kKey;
    for (std::size_t slot = Home(hashes[i]);; slot = (slot + 1) & mask) {
      const std::uint64_t stored = table[slot];
      if (stored == 0) {
        table[slot] = key | lists;
        ++size;
        added(hashes[i]);
        break;
      }
      if ((stored & kKey) == key) {
        if ((stored & lists) != lists) {
          table[slot] = stored | lists;
          added(hashes[i]);
        }
        break;
      }
    }
  }
  size_ = size;
}

// Whether a set of words may hold a hash: one bit for each of eight to sixteen times as many hash
// values as there are words (about one in ten answers yes wrongly), small enough to stay in the
// cache while a table of megabytes does not.
class WordPresence {
 public:
  explicit WordPresence(std::size_t words) {
    const std::size_t bits = BitsFor(words);
    bits_.assign(bits / 64, 0);
    mask_ = bits - 1;
  }
  static std::size_t BitsFor(std::size_t words) {
    std::size_t bits = 1024;
    while (bits < 8 * words) bits *= 2;
    return bits;
  }
  std::size_t Bits() const { return bits_.size() * 64; }
  void Add(std::uint64_t hash) {
    const std::uint64_t bit = (hash >> WordTable::kFreeBits) & mask_;
    bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  // Add for each of hashes.
  void AddAll(std::span<const std::uint64_t> hashes) {
    std::uint64_t* const bits = bits_.data();
    const std::uint64_t mask = mask_;
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      if (i + kAhead < hashes.size()) {
        __builtin_prefetch(&bits[((hashes[i + kAhead] >> WordTable::kFreeBits) & mask) >> 6], 1);
      }
      const std::uint64_t bit = (hashes[i] >> WordTable::kFreeBits) & mask;
      bits[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
  }
  // Makes it the size WordPresence(words) would be, when it is larger, keeping every hash added:
  // a bit's place is the hash's low bits, so half as many bits are the two halves OR-ed.
  void ShrinkTo(std::size_t words) {
    while (Bits() > BitsFor(words)) {
      const std::size_t half = bits_.size() / 2;
      for (std::size_t i = 0; i < half; ++i) bits_[i] |= bits_[half + i];
      bits_.resize(half);
      mask_ >>= 1;
    }
  }
  bool MayHold(std::uint64_t hash) const {
    const std::uint64_t bit = (hash >> WordTable::kFreeBits) & mask_;
    return (bits_[bit >> 6] >> (bit & 63) & 1) != 0;
  }

 private:
  std::vector<std::uint64_t> bits_;
  std::uint64_t mask_ = 0;
};

}  // namespace velmoro
