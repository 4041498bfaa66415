// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "Dictionary.h"
#include "DictionaryFile.h"

namespace velmoro {

// Generated at build time from the word list, in table order: every entry with its weight, and the
// entries that began words with their start counts.
extern const TrigramCount kDefaultDictionaryEntries[];
extern const std::size_t kDefaultDictionaryEntryCount;
extern const TrigramCount kDefaultDictionaryStarts[];
extern const std::size_t kDefaultDictionaryStartCount;
// The hashes of the word list's words, ascending.
extern const std::uint64_t kDefaultDictionaryWords[];
extern const std::size_t kDefaultDictionaryWordCount;

// Merges the built-in dictionary, word starts and words included unless parts leaves them out, as
// if it were loaded from a Dictionary file.
void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly, ReadParts parts = {});

}  // namespace velmoro
