// SPDX-License-Identifier: MIT
#include "WordScan.h"

namespace velmoro {

void WordScan::Add(std::span<const std::uint8_t> bytes, WordSet& words) {
  // A full set takes nothing more and stays full until Clear, so the rest of a text that filled
  // it needs no hashing.
  if (words.IsFull()) return;
  std::uint64_t hash = hash_;
  bool inWord = inWord_;
  for (const std::uint8_t byte : bytes) {
    const std::uint8_t value = values_[byte];
    if (value != 0) {
      hash = WordSet::Step(hash, value);
      inWord = true;
    } else if (inWord) {
      words.Insert(hash);
      hash = WordSet::kHashStart;
      inWord = false;
    }
  }
  hash_ = hash;
  inWord_ = inWord;
}

void WordScan::Finish(WordSet& words) {
  if (inWord_) words.Insert(hash_);
  hash_ = WordSet::kHashStart;
  inWord_ = false;
}

}  // namespace velmoro
