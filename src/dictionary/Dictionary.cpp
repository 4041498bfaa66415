// SPDX-License-Identifier: MIT
#include "Dictionary.h"

#include <algorithm>
#include <array>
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
// table writes only its pair chains' ends, and a run that uses a few thousand entries touches a
// few thousand slots of its 5 MB.
struct TDictionary::Storage {
  std::array<std::uint8_t, Slots> First;
  std::array<std::uint8_t, Slots> Second;
  std::array<std::uint8_t, Slots> Third;

  // The weight lives in the index slot, so counting a known trigram touches one cache line.
  // Key 0 means empty, which no entry can have since First is never 0. Slots never move.
  struct IndexSlot {
    std::uint32_t Key;
    std::int32_t Weight;
  };
  std::array<IndexSlot, kIndexSize> Index;
  // Word starts per index slot, apart from the weights: only a minority of windows start a word,
  // so counting the others touches no further cache line.
  std::array<std::int32_t, kIndexSize> Starts;

  // Per entry: its index slot and the next entry of the same pair, in table order.
  struct PairLink {
    std::uint32_t Slot;
    std::int32_t Next;
  };
  std::array<PairLink, Slots> Links;
  std::array<std::int32_t, kPairs> PairHead;
  std::array<std::int32_t, kPairs> PairTail;
  // Kept in 64 bits: a pair has at most 256 entries of 32-bit weights.
  std::array<std::int64_t, kPairs> PairWeight;

  // The empty table from zeroed memory.
  void EndPairChains() {
    PairHead.fill(kNone);
    PairTail.fill(kNone);
  }
  void Reset() {
    Index.fill(IndexSlot{0, 0});
    Starts.fill(0);
    PairWeight.fill(0);
    EndPairChains();
  }

  // Asks for the memory that merging the filtered trigram will touch.
  void Prefetch(const Trigram& trigram) const {
    const std::uint32_t key = KeyOf(trigram);
    __builtin_prefetch(&Index[HomeSlot(key)]);
    __builtin_prefetch(&Starts[HomeSlot(key)]);
    __builtin_prefetch(&PairTail[key >> 8]);
    __builtin_prefetch(&PairWeight[key >> 8]);
  }

  // The slot holding key, or the empty slot where it would go.
  IndexSlot& SlotFor(std::uint32_t key) {
    std::uint32_t slot = HomeSlot(key);
    while (Index[slot].Key != 0 && Index[slot].Key != key) slot = (slot + 1) & (kIndexSize - 1);
    return Index[slot];
  }

  std::int32_t WeightOf(std::int32_t entry) const { return Index[Links[entry].Slot].Weight; }
  std::int32_t StartsOf(std::int32_t entry) const { return Starts[Links[entry].Slot]; }
  std::uint32_t SlotNumber(const IndexSlot& slot) const {
    return static_cast<std::uint32_t>(&slot - Index.data());
  }
};

// Zeroed memory implicitly holds the Storage of all-zero integers, the table's empty state but for
// the ends of the pair chains.
TDictionary::TDictionary() : storage_(static_cast<Storage*>(AllocateZeroedPages(sizeof(Storage)))) {
  static_assert(std::is_trivial_v<Storage>, "zeroed memory must hold a Storage as it is");
  storage_->EndPairChains();
}

void TDictionary::StorageRelease::operator()(Storage* storage) const noexcept {
  FreeZeroedPages(storage, sizeof(Storage));
}

TDictionary::~TDictionary() = default;

bool TDictionary::AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, bool englishOnly,
                             bool atWordStart) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && AddNormalised(*trigram, 1, atWordStart ? 1 : 0);
}

bool TDictionary::MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                               bool englishOnly) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && AddNormalised(*trigram, n, 0);
}

bool TDictionary::MergeStartCount(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                                  bool englishOnly) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  if (!trigram || n < 0) return false;
  Storage& s = *storage_;
  Storage::IndexSlot& slot = s.SlotFor(KeyOf(*trigram));
  if (slot.Key != KeyOf(*trigram)) return false;
  std::int32_t& starts = s.Starts[s.SlotNumber(slot)];
  starts = SaturatingAdd(starts, n);
  return true;
}

namespace {

// Memory latency bounds merging a file's entries, as it does learning's lookups.
constexpr std::size_t kPrefetchDistance = 16;

// The filter of NormaliseTrigram through the table of CharacterValuesFor, as AddWindows uses it.
std::optional<Trigram> Filtered(const TrigramCount& entry, const CharacterValues& values,
                                bool englishOnly) {
  const Trigram t{values[entry.First], values[entry.Second], values[entry.Third]};
  if (t.First == 0 || t.Second == 0 || (t.Third == 0 && englishOnly)) return std::nullopt;
  return t;
}

using FilteredCount = std::pair<Trigram, std::int32_t>;

// The entries that pass the filter, each filtered once, with their counts: the merges then only
// fetch ahead and merge.
std::vector<FilteredCount> FilteredCounts(std::span<const TrigramCount> entries, bool englishOnly) {
  const CharacterValues& values = CharacterValuesFor(englishOnly);
  std::vector<FilteredCount> kept;
  kept.reserve(entries.size());
  for (const TrigramCount& entry : entries) {
    if (const auto trigram = Filtered(entry, values, englishOnly)) {
      kept.emplace_back(*trigram, entry.Count);
    }
  }
  return kept;
}

}  // namespace

void TDictionary::MergeTrigrams(std::span<const TrigramCount> entries, bool englishOnly) {
  const std::vector<FilteredCount> kept = FilteredCounts(entries, englishOnly);
  Storage& s = *storage_;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i + kPrefetchDistance < kept.size()) s.Prefetch(kept[i + kPrefetchDistance].first);
    AddNormalised(kept[i].first, kept[i].second, 0);
  }
}

void TDictionary::MergeStartCounts(std::span<const TrigramCount> entries, bool englishOnly) {
  const std::vector<FilteredCount> kept = FilteredCounts(entries, englishOnly);
  Storage& s = *storage_;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i + kPrefetchDistance < kept.size()) s.Prefetch(kept[i + kPrefetchDistance].first);
    const auto& [trigram, count] = kept[i];
    if (count < 0) continue;
    const Storage::IndexSlot& slot = s.SlotFor(KeyOf(trigram));
    if (slot.Key != KeyOf(trigram)) continue;
    std::int32_t& starts = s.Starts[s.SlotNumber(slot)];
    starts = SaturatingAdd(starts, count);
  }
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
        AddNormalised({v1, v2, v3}, 1, v0 == 0 ? 1 : 0);
      }
    }
    v0 = v1;
    v1 = v2;
    v2 = v3;
  }
  start = {v0, v1, v2};
}

bool TDictionary::AddNormalised(const Trigram& trigram, std::int32_t amount, std::int32_t starts) {
  Storage& s = *storage_;
  const std::uint32_t key = KeyOf(trigram);
  Storage::IndexSlot& slot = s.SlotFor(key);
  const std::uint32_t pair = key >> 8;
  std::int32_t& slotStarts = s.Starts[s.SlotNumber(slot)];
  if (slot.Key == key) {
    const std::int32_t old = slot.Weight;
    slot.Weight = SaturatingAdd(old, amount);
    s.PairWeight[pair] += std::int64_t{slot.Weight} - old;
    slotStarts = SaturatingAdd(slotStarts, starts);
    return true;
  }
  if (count_ + 1 >= Slots) {
    ++refusedByFullTable_;
    return false;
  }

  const std::int32_t entry = count_++;
  s.First[entry] = trigram.First;
  s.Second[entry] = trigram.Second;
  s.Third[entry] = trigram.Third;
  slot = {key, amount};
  slotStarts = starts;
  s.Links[entry] = {s.SlotNumber(slot), kNone};
  if (s.PairTail[pair] == kNone) {
    s.PairHead[pair] = entry;
  } else {
    s.Links[s.PairTail[pair]].Next = entry;
  }
  s.PairTail[pair] = entry;
  s.PairWeight[pair] += amount;
  if (trigram.Third != 0) ++startEntries_;
  return true;
}

std::optional<std::int32_t> TDictionary::PickNext(std::uint8_t a, std::uint8_t b,
                                                  RandomSource& random) const {
  const Storage& s = *storage_;
  const std::uint32_t pair = PairOf(a, b);
  const std::int64_t r = random.RandomBelow(s.PairWeight[pair]);
  std::int64_t total = 0;
  for (std::int32_t i = s.PairHead[pair]; i != kNone; i = s.Links[i].Next) {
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

std::uint8_t TDictionary::First(std::int32_t i) const { return storage_->First[i]; }
std::uint8_t TDictionary::Second(std::int32_t i) const { return storage_->Second[i]; }
std::uint8_t TDictionary::Third(std::int32_t i) const { return storage_->Third[i]; }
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
