// SPDX-License-Identifier: MIT
#include "DefaultDictionary.h"

namespace velmoro {

void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly, ReadParts parts) {
  // Trigrams come first: MergeStartCounts only adds to entries already in the table and skips the
  // rest.
  dictionary.MergeTrigrams({kDefaultDictionaryEntries, kDefaultDictionaryEntryCount}, englishOnly);
  if (parts.WordStarts) {
    dictionary.MergeStartCounts({kDefaultDictionaryStarts, kDefaultDictionaryStartCount},
                                englishOnly);
  }
  // Words are merged without the englishOnly filter.
  if (!parts.Words) return;
  for (std::size_t i = 0; i < kDefaultDictionaryWordCount; ++i) {
    dictionary.MergeWord(kDefaultDictionaryWords[i]);
  }
}

}  // namespace velmoro
