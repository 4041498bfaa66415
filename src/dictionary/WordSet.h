// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "HashSlots.h"

namespace velmoro {

// The distinct words of learned texts, kept as 64-bit hashes of their case-folded bytes. A hash
// stands for the word: two words that share one (about one pair in 10^7 among a million words)
// count as the same word, which at worst rejects one extra candidate.
class WordSet {
 public:
  // More distinct words than this are dropped; the table then stays at its largest size (16 MiB).
  static constexpr std::int32_t MaxWords = 1000000;

  // The hash of bytes whose ASCII letters are already upper case, as learning folds them.
  static constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ULL;  // FNV-1a, 64 bits
  static constexpr std::uint64_t Step(std::uint64_t hash, std::uint8_t folded) {
    return (hash ^ folded) * 0x100000001B3ULL;
  }
  // The hash of a word in any case: ASCII letters are folded first.
  static std::uint64_t HashOf(std::string_view word);

  // False when the set is full and the hash is new.
  bool Insert(std::uint64_t hash);
  bool Contains(std::uint64_t hash) const;
  bool Contains(std::string_view word) const { return Contains(HashOf(word)); }
  std::int32_t Size() const { return size_; }
  // Full: no Insert can change the set any more.
  bool IsFull() const { return size_ >= MaxWords; }
  // Words that found the set full, since construction or Clear.
  std::int64_t Refused() const { return refused_; }
  void Clear();

  // Calls visit(hash) for each word, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const std::uint64_t hash : SlotsOf(slots_)) {
      if (hash != 0) visit(hash);
    }
  }

  // The hashes in ascending order, as a Dictionary file keeps them.
  std::vector<std::uint64_t> Sorted() const;

  // Fetches the slot of hash into the cache ahead of an Insert.
  void Prefetch(std::uint64_t hash) const {
    if (slots_ && !IsFull()) __builtin_prefetch(&slots_[Home(hash)]);
  }

 private:
  // Hash 0 marks an empty slot, so a word hashing to 0 is kept as 1.
  static std::uint64_t Stored(std::uint64_t hash) { return hash == 0 ? 1 : hash; }
  std::size_t Home(std::uint64_t hash) const { return (hash * 0x9E3779B97F4A7C15ULL) >> shift_; }
  void Grow();

  std::size_t SlotCount() const { return SlotsOf(slots_).size(); }

  HashSlots slots_;
  int shift_ = 64;
  std::int32_t size_ = 0;
  std::int64_t refused_ = 0;
};

}  // namespace velmoro
