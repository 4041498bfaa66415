#include "Dictionary.h"

#include <algorithm>
#include <array>
#include <limits>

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

struct TDictionary::Storage {
  std::array<std::uint8_t, Slots> First{};
  std::array<std::uint8_t, Slots> Second{};
  std::array<std::uint8_t, Slots> Third{};
  std::array<std::int32_t, Slots> Weight{};

  // Index slots: key 0 means empty, which no entry can have since First is never 0.
  struct IndexSlot {
    std::uint32_t Key;
    std::int32_t Entry;
  };
  std::array<IndexSlot, kIndexSize> Index{};

  // Entries of one pair, chained in table order, with the pair's weight sum in 64 bits.
  std::array<std::int32_t, Slots> NextInPair{};
  std::array<std::int32_t, kPairs> PairHead{};
  std::array<std::int32_t, kPairs> PairTail{};
  std::array<std::int64_t, kPairs> PairWeight{};

  void Reset() {
    Weight.fill(0);
    Index.fill(IndexSlot{0, kNone});
    PairHead.fill(kNone);
    PairTail.fill(kNone);
    PairWeight.fill(0);
  }

  // The slot holding key, or the empty slot where it would go.
  IndexSlot& SlotFor(std::uint32_t key) {
    std::uint32_t slot = HomeSlot(key);
    while (Index[slot].Key != 0 && Index[slot].Key != key) slot = (slot + 1) & (kIndexSize - 1);
    return Index[slot];
  }
};

TDictionary::TDictionary() : storage_(std::make_unique<Storage>()) { storage_->Reset(); }

TDictionary::~TDictionary() = default;

bool TDictionary::AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, bool englishOnly) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && AddNormalised(*trigram, 1);
}

bool TDictionary::MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                               bool englishOnly) {
  const auto trigram = NormaliseTrigram(c1, c2, c3, englishOnly);
  return trigram && AddNormalised(*trigram, n);
}

bool TDictionary::AddNormalised(const Trigram& trigram, std::int32_t amount) {
  Storage& s = *storage_;
  const std::uint32_t key = KeyOf(trigram);
  const std::uint32_t pair = PairOf(trigram.First, trigram.Second);
  Storage::IndexSlot& slot = s.SlotFor(key);
  if (slot.Key == key) {
    const std::int32_t old = s.Weight[slot.Entry];
    s.Weight[slot.Entry] = SaturatingAdd(old, amount);
    s.PairWeight[pair] += std::int64_t{s.Weight[slot.Entry]} - old;
    return true;
  }
  if (count_ + 1 >= Slots) return false;

  const std::int32_t entry = count_++;
  s.First[entry] = trigram.First;
  s.Second[entry] = trigram.Second;
  s.Third[entry] = trigram.Third;
  s.Weight[entry] = amount;
  slot = {key, entry};

  s.NextInPair[entry] = kNone;
  if (s.PairTail[pair] == kNone) {
    s.PairHead[pair] = entry;
  } else {
    s.NextInPair[s.PairTail[pair]] = entry;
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
  for (std::int32_t i = s.PairHead[pair]; i != kNone; i = s.NextInPair[i]) {
    const std::int32_t weight = s.Weight[i];
    if (total <= r && r < total + weight) return i;
    total += weight;
  }
  return std::nullopt;
}

void TDictionary::Clear() {
  storage_->Reset();
  count_ = 0;
  startEntries_ = 0;
}

std::uint8_t TDictionary::First(std::int32_t i) const { return storage_->First[i]; }
std::uint8_t TDictionary::Second(std::int32_t i) const { return storage_->Second[i]; }
std::uint8_t TDictionary::Third(std::int32_t i) const { return storage_->Third[i]; }
std::int32_t TDictionary::Weight(std::int32_t i) const { return storage_->Weight[i]; }

}  // namespace velmoro
