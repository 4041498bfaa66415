// SPDX-License-Identifier: MIT
#include "DefaultDictionary.h"

namespace velmoro {

void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly) {
  dictionary.MergeTrigrams({kDefaultDictionaryEntries, kDefaultDictionaryEntryCount}, englishOnly);
  dictionary.MergeStartCounts({kDefaultDictionaryStarts, kDefaultDictionaryStartCount},
                              englishOnly);
  for (std::size_t i = 0; i < kDefaultDictionaryWordCount; ++i) {
    dictionary.MergeWord(kDefaultDictionaryWords[i]);
  }
}

}  // namespace velmoro
