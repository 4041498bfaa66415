#include "LinearScanDictionary.h"

#include <algorithm>
#include <limits>

#include "Trigram.h"

namespace velmoro::oracle {

bool LinearScanDictionary::AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                      bool englishOnly) {
  return MergeTrigram(c1, c2, c3, 1, englishOnly);
}

bool LinearScanDictionary::MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3,
                                        std::int32_t n, bool englishOnly) {
  const auto t = NormaliseTrigram(c1, c2, c3, englishOnly);
  if (!t) return false;
  return Insert((std::uint32_t{t->First} << 16) | (std::uint32_t{t->Second} << 8) | t->Third, n);
}

bool LinearScanDictionary::Insert(std::uint32_t key, std::int32_t amount) {
  if (keys_.capacity() == 0) {
    keys_.reserve(MaxEntries);
    weights_.reserve(MaxEntries);
  }
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  if (found != keys_.end()) {
    std::int32_t& weight = weights_[found - keys_.begin()];
    weight = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{weight} + amount, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    return true;
  }
  if (Count() + 1 >= MaxEntries + 1) return false;
  keys_.push_back(key);
  weights_.push_back(amount);
  return true;
}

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
  return std::nullopt;
}

void LinearScanDictionary::Learn(std::span<const std::uint8_t> text, bool englishOnly) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    AddTrigram(text[i], text[i + 1], text[i + 2], englishOnly);
  }
}

std::vector<std::string> GenerateWords(const LinearScanDictionary& dictionary, std::int32_t count,
                                       std::int32_t maxLength, std::uint32_t clockSeconds) {
  RandomSource random;
  random.Randomize(clockSeconds);
  std::vector<std::string> words;
  for (std::int32_t n = 0; n < count; ++n) {
    std::int32_t k = 0;
    do {
      k = static_cast<std::int32_t>(random.RandomBelow(dictionary.Count()));
    } while (dictionary.Third(k) == 0);
    std::string word{static_cast<char>(dictionary.First(k)),
                     static_cast<char>(dictionary.Second(k)),
                     static_cast<char>(dictionary.Third(k))};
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
