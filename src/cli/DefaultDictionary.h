// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "Dictionary.h"

namespace velmoro {

struct DefaultDictionaryEntry {
  std::uint8_t First;
  std::uint8_t Second;
  std::uint8_t Third;
  std::int32_t Weight;
  std::int32_t StartCount;
};

// Generated at build time from the word list, in table order.
extern const DefaultDictionaryEntry kDefaultDictionaryEntries[];
extern const std::size_t kDefaultDictionaryEntryCount;
// The hashes of the word list's words, ascending.
extern const std::uint64_t kDefaultDictionaryWords[];
extern const std::size_t kDefaultDictionaryWordCount;

// Merges the built-in dictionary, word starts and words included, as if it were loaded from a
// Dictionary file.
void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly);

}  // namespace velmoro
