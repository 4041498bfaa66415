// SPDX-License-Identifier: MIT
#include "DefaultDictionary.h"

namespace velmoro {

void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly) {
  for (std::size_t i = 0; i < kDefaultDictionaryEntryCount; ++i) {
    const DefaultDictionaryEntry& e = kDefaultDictionaryEntries[i];
    dictionary.MergeTrigram(e.First, e.Second, e.Third, e.Weight, englishOnly);
  }
  for (std::size_t i = 0; i < kDefaultDictionaryEntryCount; ++i) {
    const DefaultDictionaryEntry& e = kDefaultDictionaryEntries[i];
    if (e.StartCount != 0) {
      dictionary.MergeStartCount(e.First, e.Second, e.Third, e.StartCount, englishOnly);
    }
  }
  for (std::size_t i = 0; i < kDefaultDictionaryWordCount; ++i) {
    dictionary.MergeWord(kDefaultDictionaryWords[i]);
  }
}

}  // namespace velmoro
