// SPDX-License-Identifier: MIT
#include "DefaultDictionary.h"

namespace velmoro {

// Trigrams and word starts are always merged, whereas the hashes of learned words are skipped when
// words is LearnedWords::Skip.
void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly, LearnedWords words) {
  dictionary.MergeTrigrams({kDefaultDictionaryEntries, kDefaultDictionaryEntryCount}, englishOnly);
  dictionary.MergeStartCounts({kDefaultDictionaryStarts, kDefaultDictionaryStartCount},
                              englishOnly);
  if (words == LearnedWords::Skip) return;
  for (std::size_t i = 0; i < kDefaultDictionaryWordCount; ++i) {
    dictionary.MergeWord(kDefaultDictionaryWords[i]);
  }
}

}  // namespace velmoro
