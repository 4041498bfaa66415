// SPDX-License-Identifier: MIT
#include "WordGenerator.h"

#include <algorithm>

namespace velmoro {
namespace {

// Continues the word from its start entry; the word's length bounds the walk.
GeneratedWord Continue(const TDictionary& dictionary, std::int32_t start, std::int32_t maxLength,
                       RandomSource& random) {
  // The word begins with the start entry's three characters; both ways of drawing a start only
  // yield entries whose third character is not 0.
  GeneratedWord word{
      {static_cast<char>(dictionary.First(start)), static_cast<char>(dictionary.Second(start)),
       static_cast<char>(dictionary.Third(start))},
      false};
  // Length starts at 3, so maxLength 5 adds at most two characters, and a maxLength of 3 or less
  // leaves the start's three alone.
  for (std::int32_t length = 3; length < maxLength; ++length) {
    const auto a = static_cast<std::uint8_t>(word.Text[word.Text.size() - 2]);
    const auto b = static_cast<std::uint8_t>(word.Text.back());
    // Each step chooses by the word's last two characters, as bytes.
    const auto next = dictionary.PickNext(a, b, random);
    if (!next) break;
    // An entry ending in the end mark closes the word as whole; no continuation at all leaves
    // Whole false.
    if (dictionary.Third(*next) == 0) {
      word.Whole = true;
      break;
    }
    word.Text.push_back(static_cast<char>(dictionary.Third(*next)));
  }
  return word;
}

std::int32_t DrawUniformStart(const TDictionary& dictionary, RandomSource& random) {
  std::int32_t start = 0;
  // Draws are repeated until an entry with a third character other than 0 turns up, which is why
  // the dictionary must hold one.
  do {
    start = static_cast<std::int32_t>(random.RandomBelow(dictionary.Count()));
  } while (dictionary.Third(start) == 0);
  return start;
}

}  // namespace

std::string GenerateWord(const TDictionary& dictionary, std::int32_t maxLength,
                         RandomSource& random) {
  return Continue(dictionary, DrawUniformStart(dictionary, random), maxLength, random).Text;
}

WordSource::WordSource(const TDictionary& dictionary, std::int32_t maxLength,
                       std::uint32_t clockSeconds, StartMode mode)
    : dictionary_(dictionary), maxLength_(maxLength), mode_(mode) {
  random_.Randomize(clockSeconds);
  const auto buildSums = [&](auto share) {
    // The vectors are cleared because buildSums may run twice: for word starts, then for weights
    // when there were none.
    startEntries_.clear();
    runningSums_.clear();
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < dictionary.Count(); ++i) {
      // Entries with nothing to share, zero or negative weights among them, are never drawn.
      const std::int32_t amount = share(i);
      if (dictionary.Third(i) == 0 || amount <= 0) continue;
      // With weights 3, 0, 5 on entries 0, 1, 2, entry 1 is skipped, giving startEntries_ {0, 2}
      // and runningSums_ {3, 8}.
      sum += amount;
      startEntries_.push_back(i);
      runningSums_.push_back(sum);
    }
  };
  if (mode_ == StartMode::Word) {
    buildSums([&](std::int32_t i) { return dictionary.StartCount(i); });
    // A Word mode without any word starts falls back to weights, and Mode then reports Weighted.
    if (startEntries_.empty()) mode_ = StartMode::Weighted;
  }
  if (mode_ == StartMode::Weighted) {
    buildSums([&](std::int32_t i) { return dictionary.Weight(i); });
  }
  const bool canStart =
      mode_ == StartMode::Uniform ? dictionary.StartEntryCount() > 0 : !startEntries_.empty();
  if (!canStart) outcome_ = GenerateOutcome::DictionaryEmpty;
}

std::int32_t WordSource::DrawStart() {
  if (mode_ == StartMode::Uniform) return DrawUniformStart(dictionary_, random_);
  // Sums of many large counts pass 2^31, beyond the reach of a single draw.
  const std::int64_t r = random_.RandomBelowWide(runningSums_.back());
  const auto found = std::upper_bound(runningSums_.begin(), runningSums_.end(), r);
  return startEntries_[static_cast<std::size_t>(found - runningSums_.begin())];
}

GeneratedWord WordSource::Next() { return Continue(dictionary_, DrawStart(), maxLength_, random_); }

GenerateOutcome GenerateWords(const TDictionary& dictionary, std::int32_t count,
                              std::int32_t maxLength, std::uint32_t clockSeconds,
                              const GenerateProgress& progress) {
  // A count of 0 or less returns Generated before any source is built, even for a dictionary that
  // could not start a word.
  if (count <= 0) return GenerateOutcome::Generated;
  WordSource source(dictionary, maxLength, clockSeconds);
  if (source.Outcome() != GenerateOutcome::Generated) return source.Outcome();
  for (std::int32_t i = 0; i < count; ++i) {
    // Report gets the 1-based number before the word is made; WordMade gets the word right after.
    if (progress.Report) progress.Report(i + 1);
    const GeneratedWord word = source.Next();
    if (progress.WordMade) progress.WordMade(word.Text);
  }
  return GenerateOutcome::Generated;
}

}  // namespace velmoro
