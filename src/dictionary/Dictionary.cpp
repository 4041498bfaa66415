// SPDX-License-Identifier: MIT
#include "Dictionary.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZeroedPages.h"

namespace velmoro {
namespace {

constexpr std::int32_t kNone = -1;
// A power of two above 2.6 times the entry limit keeps probe sequences short.
constexpr std::uint32_t kIndexBits = 18;
constexpr std::uint32_t kIndexSize = 1U << kIndexBits;
constexpr std::uint32_t kPairs = 1U << 16;

constexpr std::uint32_t KeyOf(const Trigram& t) {
  return (std::uint32_t{t.First} << 16) | (std::uint32_t{t.Second} << 8) | t.Third;
}

constexpr std::uint32_t PairOf(std::uint8_t a, std::uint8_t b) {
  return (std::uint32_t{a} << 8) | b;
}

constexpr std::uint32_t HomeSlot(std::uint32_t key) {
  return (key * 0x9E3779B1U) >> (32 - kIndexBits);
}

// Weights saturate instead of wrapping: signed overflow is undefined, and a clamped weight keeps
// every later sum and choice well defined.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Plain arrays of integers, so that zeroed memory already holds them (AllocateZeroedPages): a new
// table writes nothing, and a run that uses a few thousand entries touches a few thousand slots of
// its 5 MB. A fresh huge page costs its zeroing on first touch, so the arrays every run uses come
// first and fill two of them; word starts, which most runs of the command line never load, follow.
struct TDictionary::Storage {
  // The weight lives in the index slot, so counting a known trigram touches one cache line; so do
  // the entry's characters, in its key. Key 0 means empty, which no entry can have since its first
  // character is never 0. Slots never move.
  struct IndexSlot {
    std::uint32_t Key;
    std::int32_t Weight;
  };
  std::array<IndexSlot, kIndexSize> Index;

  // Per pair: the weight sum, kept in 64 bits (a pair has at most 256 entries of 32-bit weights),
  // and apart from it the ends of its chain, as entry numbers plus one so that zeroed memory holds
  // a pair without entries. Learning adds to the sums in its hot loop and never follows a chain,
  // so the sums alone share its cache.
  std::array<std::int64_t, kPairs> PairWeight;
  struct ChainEnds {
    std::uint32_t FirstPlusOne;
    std::uint32_t LastPlusOne;
  };
  std::array<ChainEnds, kPairs> Chains;

  // Per entry: its index slot and the next entry of the same pair, in table order.
  struct PairLink {
    std::uint32_t Slot;
    std::int32_t Next;
  };
  std::array<PairLink, Slots> Links;

  // Word starts per index slot, apart from the weights: only a minority of windows start a word,
  // so counting the others touches no further cache line.
  std::array<std::int32_t, kIndexSize> Starts;

  void Reset() {
    Index.fill(IndexSlot{0, 0});
    Starts.fill(0);
    PairWeight.fill(0);
    Chains.fill(ChainEnds{0, 0});
  }

  std::int32_t FirstOf(std::uint32_t pair) const {
    return static_cast<std::int32_t>(Chains[pair].FirstPlusOne) - 1;
  }

  // Appends the new entry to the chain of its pair.
  void Chain(std::uint32_t pair, std::int32_t entry) {
    ChainEnds& ends = Chains[pair];
    const auto plusOne = static_cast<std::uint32_t>(entry) + 1;
    if (ends.LastPlusOne == 0) {
      ends.FirstPlusOne = plusOne;
    } else {
      Links[ends.LastPlusOne - 1].Next = entry;
    }
    ends.LastPlusOne = plusOne;
  }

  // Ask for the memory that merging a weight, or word starts, for the filtered trigram touches.
  void PrefetchForWeight(std::uint32_t key) const {
    __builtin_prefetch(&Index[HomeSlot(key)]);
    __builtin_prefetch(&PairWeight[key >> 8]);
    __builtin_prefetch(&Chains[key >> 8]);
  }
  void PrefetchForStarts(std::uint32_t key) const {
    __builtin_prefetch(&Index[HomeSlot(key)]);
    __builtin_prefetch(&Starts[HomeSlot(key)]);
  }

  // The slot holding key, or the empty slot where it would go.
  IndexSlot& SlotFor(std::uint32_t key) {
    std::uint32_t slot = HomeSlot(key);
    while (Index[slot].Key != 0 && Index[slot].Key != key) slot = (slot + 1) & (kIndexSize - 1);
    return Index[slot];
  }

  // Adds n word starts to the entry of key if the table holds it; false (and nothing changes)
  // when it does not or n is negative.
  bool AddStarts(std::uint32_t key, std::int32_t n) {
    if (n < 0) return false;
    const IndexSlot& slot = SlotFor(key);
    if (slot.Key != key) return false;
    std::int32_t& starts = Starts[SlotNumber(slot)];
    starts = SaturatingAdd(starts, n);
    return true;
  }

  std::uint32_t EntryKey(std::int32_t entry) const { return Index[Links[entry].Slot].Key; }
  std::int32_t WeightOf(std::int32_t entry) const { return Index[Links[entry].Slot].Weight; }
  std::int32_t StartsOf(std::int32_t entry) const { return Starts[Links[entry].Slot]; }
  std::uint32_t SlotNumber(const IndexSlot& slot) const {
    return static_cast<std::uint32_t>(&slot - Index.data());
  }
};

// Zeroed memory implicitly holds the Storage of all-zero integers, the table's empty state.
TDictionary::TDictionary() : storage_(static_cast<Storage*>(AllocateZeroedPages(sizeof(Storage)))) {
  static_assert(std::is_trivial_v<Storage>, "zeroed memory must hold a Storage as it is");
  static_assert(offsetof(Storage, Starts) <= (std::size_t{4} << 20),
                "what every run touches fits in two huge pages");
}

void TDictionary::StorageRelease::operator()(Storage* storage) const noexcept {
  FreeZeroedPages(storage, sizeof(Storage));
}

TDictionary::~TDictionary() = default;

bool TDictionary::AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, bool englishOnly,
                             bool atWordStart) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && AddKey(KeyOf(*trigram), 1, atWordStart ? 1 : 0);
}

bool TDictionary::MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                               bool englishOnly) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && AddKey(KeyOf(*trigram), n, 0);
}

bool TDictionary::MergeStartCount(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                                  bool englishOnly) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && storage_->AddStarts(KeyOf(*trigram), n);
}

namespace {

// Memory latency bounds merging a file's entries, as it does learning's lookups. A power of two.
constexpr std::size_t kPrefetchDistance = 16;

// The key of the entry as NormaliseTrigram filters and folds it, or 0 where the filter refuses it
// (no kept key is 0, since its first character is not). Branch-free: entries of any kind mix.
std::uint32_t FilteredKey(const TrigramCount& entry, const CharacterValues& values,
                          bool englishOnly) {
  const std::uint32_t a = values[entry.First];
  const std::uint32_t b = values[entry.Second];
  const std::uint32_t c = values[entry.Third];
  const bool kept = (a != 0) & (b != 0) & ((c != 0) | !englishOnly);
  return kept ? (a << 16) | (b << 8) | c : 0;
}

// Calls use(key, count) for each entry the filter keeps, in order, with each entry filtered once,
// after prefetch(key) has asked for its memory a few entries ahead.
template <typename Prefetch, typename Use>
void ForEachKept(std::span<const TrigramCount> entries, bool englishOnly, Prefetch prefetch,
                 Use use) {
  const CharacterValues& values = CharacterValuesFor(englishOnly);
  std::array<std::uint32_t, kPrefetchDistance> ahead{};
  const auto fetch = [&](std::size_t i) {
    const std::uint32_t key = FilteredKey(entries[i], values, englishOnly);
    ahead[i % kPrefetchDistance] = key;
    prefetch(key);
  };
  for (std::size_t i = 0; i < std::min(kPrefetchDistance, entries.size()); ++i) fetch(i);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint32_t key = ahead[i % kPrefetchDistance];
    if (i + kPrefetchDistance < entries.size()) fetch(i + kPrefetchDistance);
    if (key != 0) use(key, entries[i].Count);
  }
}

}  // namespace

// Flattened, so that adding each entry is inlined here alone; learning's loop keeps its shape.
[[gnu::flatten]] void TDictionary::MergeTrigrams(std::span<const TrigramCount> entries,
                                                 bool englishOnly) {
  const Storage& s = *storage_;
  ForEachKept(
      entries, englishOnly, [&](std::uint32_t key) { s.PrefetchForWeight(key); },
      [&](std::uint32_t key, std::int32_t count) { AddKey(key, count, 0); });
}

void TDictionary::MergeStartCounts(std::span<const TrigramCount> entries, bool englishOnly) {
  Storage& s = *storage_;
  ForEachKept(
      entries, englishOnly, [&](std::uint32_t key) { s.PrefetchForStarts(key); },
      [&](std::uint32_t key, std::int32_t count) { s.AddStarts(key, count); });
}

void TDictionary::AddWindows(std::span<const std::uint8_t> bytes, bool englishOnly,
                             WindowStart& start) {
  // Memory latency bounds the lookups, so the slot of a window a little ahead is fetched early.
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  const CharacterValues& values = CharacterValuesFor(englishOnly);
  Storage& s = *storage_;
  // A character the filter refuses as a first character is 0, so v0 == 0 marks a word start.
  std::uint8_t v0 = start.Before;
  std::uint8_t v1 = start.First;
  std::uint8_t v2 = start.Second;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (at + kPrefetchDistance < bytes.size()) {
      const std::size_t ahead = at + kPrefetchDistance;
      const Trigram next{values[bytes[ahead - 2]], values[bytes[ahead - 1]], values[bytes[ahead]]};
      __builtin_prefetch(&s.Index[HomeSlot(KeyOf(next))]);
    }
    const std::uint8_t v3 = values[bytes[at]];
    if (v1 != 0 && v2 != 0 && (v3 != 0 || !englishOnly)) {
      const std::uint32_t key = (std::uint32_t{v1} << 16) | (std::uint32_t{v2} << 8) | v3;
      Storage::IndexSlot& slot = s.SlotFor(key);
      if (slot.Key == key) {
        if (slot.Weight != kLargest) {
          ++slot.Weight;
          ++s.PairWeight[key >> 8];
        }
        if (v0 == 0) {
          std::int32_t& starts = s.Starts[s.SlotNumber(slot)];
          if (starts != kLargest) ++starts;
        }
      } else {
        AddKey(key, 1, v0 == 0 ? 1 : 0);
      }
    }
    v0 = v1;
    v1 = v2;
    v2 = v3;
  }
  start = {v0, v1, v2};
}

bool TDictionary::AddKey(std::uint32_t key, std::int32_t amount, std::int32_t starts) {
  Storage& s = *storage_;
  Storage::IndexSlot& slot = s.SlotFor(key);
  const std::uint32_t pair = key >> 8;
  if (slot.Key == key) {
    const std::int32_t old = slot.Weight;
    slot.Weight = SaturatingAdd(old, amount);
    s.PairWeight[pair] += std::int64_t{slot.Weight} - old;
    if (starts != 0) {
      std::int32_t& slotStarts = s.Starts[s.SlotNumber(slot)];
      slotStarts = SaturatingAdd(slotStarts, starts);
    }
    return true;
  }
  if (count_ + 1 >= Slots) {
    ++refusedByFullTable_;
    return false;
  }

  const std::int32_t entry = count_++;
  slot = {key, amount};
  // A slot without a key holds no word starts, so most new entries need not touch Starts.
  if (starts != 0) s.Starts[s.SlotNumber(slot)] = starts;
  s.Links[entry] = {s.SlotNumber(slot), kNone};
  s.Chain(pair, entry);
  s.PairWeight[pair] += amount;
  if ((key & 0xFF) != 0) ++startEntries_;
  return true;
}

std::optional<std::int32_t> TDictionary::PickNext(std::uint8_t a, std::uint8_t b,
                                                  RandomSource& random) const {
  const Storage& s = *storage_;
  const std::uint32_t pair = PairOf(a, b);
  const std::int64_t r = random.RandomBelow(s.PairWeight[pair]);
  std::int64_t total = 0;
  for (std::int32_t i = s.FirstOf(pair); i != kNone; i = s.Links[i].Next) {
    const std::int32_t weight = s.Index[s.Links[i].Slot].Weight;
    if (total <= r && r < total + weight) return i;
    total += weight;
  }
  return std::nullopt;
}

std::optional<TDictionary::Counts> TDictionary::Find(std::uint8_t a, std::uint8_t b,
                                                     std::uint8_t c) const {
  Storage& s = *storage_;
  const std::uint32_t key = KeyOf({a, b, c});
  if (a == 0 || b == 0) return std::nullopt;  // key 0 marks an empty slot
  const Storage::IndexSlot& slot = s.SlotFor(key);
  if (slot.Key != key) return std::nullopt;
  return Counts{slot.Weight, s.Starts[s.SlotNumber(slot)]};
}

std::int64_t TDictionary::PairWeight(std::uint8_t a, std::uint8_t b) const {
  return storage_->PairWeight[PairOf(a, b)];
}

void TDictionary::Clear() {
  words_.Clear();
  storage_->Reset();
  count_ = 0;
  startEntries_ = 0;
  refusedByFullTable_ = 0;
}

std::uint8_t TDictionary::First(std::int32_t i) const {
  return static_cast<std::uint8_t>(storage_->EntryKey(i) >> 16);
}
std::uint8_t TDictionary::Second(std::int32_t i) const {
  return static_cast<std::uint8_t>(storage_->EntryKey(i) >> 8);
}
std::uint8_t TDictionary::Third(std::int32_t i) const {
  return static_cast<std::uint8_t>(storage_->EntryKey(i));
}
std::int32_t TDictionary::Weight(std::int32_t i) const { return storage_->WeightOf(i); }
std::int32_t TDictionary::StartCount(std::int32_t i) const { return storage_->StartsOf(i); }

std::unique_ptr<TDictionary> CopyOf(const TDictionary& dictionary) {
  auto copy = std::make_unique<TDictionary>();
  // Entries are already filtered, so merging them in table order rebuilds the same table.
  for (std::int32_t entry = 0; entry < dictionary.Count(); ++entry) {
    const std::uint8_t first = dictionary.First(entry);
    const std::uint8_t second = dictionary.Second(entry);
    const std::uint8_t third = dictionary.Third(entry);
    copy->MergeTrigram(first, second, third, dictionary.Weight(entry), false);
    copy->MergeStartCount(first, second, third, dictionary.StartCount(entry), false);
  }
  for (const std::uint64_t word : dictionary.Words().Sorted()) copy->MergeWord(word);
  return copy;
}

}  // namespace velmoro
