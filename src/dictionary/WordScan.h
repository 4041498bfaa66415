// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "Trigram.h"
#include "WordSet.h"

namespace velmoro {

// The words of a text that arrives in blocks: maximal runs of bytes the mode's filter accepts,
// folded as learning folds them, each recorded in a WordSet when it ends.
class WordScan {
 public:
  explicit WordScan(bool englishOnly) : values_(CharacterValuesFor(englishOnly)) {}

  // Records every word that ends in bytes; a word still running at their end goes on into the
  // next block.
  void Add(std::span<const std::uint8_t> bytes, WordSet& words);
  // Ends the text: records the word that runs up to its last byte, and starts afresh.
  void Finish(WordSet& words);

 private:
  const CharacterValues& values_;
  std::uint64_t hash_ = WordSet::kHashStart;
  bool inWord_ = false;
};

}  // namespace velmoro
