// SPDX-License-Identifier: MIT
#include "LinearScanDictionary.h"

#include <algorithm>
#include <limits>

#include "Trigram.h"

namespace velmoro::oracle {

namespace {

// Clamps a 64-bit sum into the int32 range, so a weight or start count already at the int32
// maximum stays there when more is added instead of wrapping.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// What may begin a trigram: word characters in normal mode, A to z in English-only mode.
bool IsFirstCharacter(std::uint8_t c, bool englishOnly) {
  // The English-only range 0x41 to 0x7A also takes the six bytes between 'Z' and 'a'.
  if (englishOnly) return c >= 0x41 && c <= 0x7A;
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// Packs the three bytes into the layout that First, Second and Third unpack: bytes 1, 2, 3 give
// 0x010203.
std::uint32_t KeyOf(const Trigram& t) {
  return (std::uint32_t{t.First} << 16) | (std::uint32_t{t.Second} << 8) | t.Third;
}

}  // namespace

bool LinearScanDictionary::AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                      bool englishOnly, bool atWordStart) {
  const auto t = NormaliseTrigram(c1, c2, c3, englishOnly);
  // Windows that NormaliseTrigram rejects are not stored, and false is returned.
  return t && Insert(KeyOf(*t), 1, atWordStart ? 1 : 0);
}

bool LinearScanDictionary::MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                        std::int32_t n, bool englishOnly) {
  const auto t = NormaliseTrigram(c1, c2, c3, englishOnly);
  return t && Insert(KeyOf(*t), n, 0);
}

bool LinearScanDictionary::Insert(std::uint32_t key, std::int32_t amount, std::int32_t starts) {
  // All three columns are reserved to the full size on the first insert, so later push_backs never
  // reallocate.
  if (keys_.capacity() == 0) {
    keys_.reserve(MaxEntries);
    weights_.reserve(MaxEntries);
    starts_.reserve(MaxEntries);
  }
  // A repeated trigram is merged into its existing row. Only new keys take a row, so each key
  // appears at most once and rows stay in the order of first insertion.
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  if (found != keys_.end()) {
    const auto i = found - keys_.begin();
    weights_[i] = Saturated(std::int64_t{weights_[i]} + amount);
    starts_[i] = Saturated(std::int64_t{starts_[i]} + starts);
    return true;
  }
  // A full table refuses new keys but still merges into the keys it has.
  if (Count() + 1 >= MaxEntries + 1) return false;
  keys_.push_back(key);
  weights_.push_back(amount);
  starts_.push_back(starts);
  return true;
}

// Makes two passes over the rows whose first two bytes are a, b: one to total their weights, one
// to walk them in table order. For example, with matching weights 2 then 3, r of 0 or 1 picks the
// first row and r of 2 to 4 picks the second.
std::optional<std::int32_t> LinearScanDictionary::PickNext(std::uint8_t a, std::uint8_t b,
                                                           RandomSource& random) const {
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (First(i) == a && Second(i) == b) sum += weights_[i];
  }
  const std::int64_t r = random.RandomBelow(sum);
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (First(i) != a || Second(i) != b) continue;
    if (total <= r && r < total + weights_[i]) return i;
    total += weights_[i];
  }
  // Reached when no matching row's interval holds r, for instance when no row begins with a, b.
  return std::nullopt;
}

void LinearScanDictionary::Learn(std::span<const std::uint8_t> text, bool englishOnly) {
  // Text shorter than three bytes has no window.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    // For "x,abc", the windows start at 0 ("x,a", a start), 1 (",ab", after 'x', not a start) and
    // 2 ("abc", after ',', a start).
    const bool atWordStart = i == 0 || !IsFirstCharacter(text[i - 1], englishOnly);
    AddTrigram(text[i], text[i + 1], text[i + 2], englishOnly, atWordStart);
  }
}

std::vector<std::string> GenerateWords(const LinearScanDictionary& dictionary, std::int32_t count,
                                       std::int32_t maxLength, std::uint32_t clockSeconds) {
  RandomSource random;
  random.Randomize(clockSeconds);
  std::vector<std::string> words;
  for (std::int32_t n = 0; n < count; ++n) {
    std::int32_t k = 0;
    // Draws uniformly over every row, not by start counts, and redraws while the drawn row's third
    // byte is zero.
    do {
      k = static_cast<std::int32_t>(random.RandomBelow(dictionary.Count()));
    } while (dictionary.Third(k) == 0);
    std::string word{static_cast<char>(dictionary.First(k)),
                     static_cast<char>(dictionary.Second(k)),
                     static_cast<char>(dictionary.Third(k))};
    // Extends the word from its last two bytes until maxLength bytes are reached, no row is
    // picked, or the picked row ends in a zero byte. A maxLength of 3 or less leaves three-byte
    // words.
    for (std::int32_t j = 3; j < maxLength; ++j) {
      const auto next = dictionary.PickNext(static_cast<std::uint8_t>(word[word.size() - 2]),
                                            static_cast<std::uint8_t>(word.back()), random);
      if (!next || dictionary.Third(*next) == 0) break;
      word.push_back(static_cast<char>(dictionary.Third(*next)));
    }
    words.push_back(word);
  }
  return words;
}

}  // namespace velmoro::oracle
