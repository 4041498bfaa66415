// SPDX-License-Identifier: MIT
#include "DefaultDictionary.h"

namespace velmoro {

void LoadDefaultDictionary(TDictionary& dictionary, bool englishOnly) {
  dictionary.MergeTrigrams({kDefaultDictionaryEntries, kDefaultDictionaryEntryCount}, englishOnly);
  dictionary.MergeStartCounts({kDefaultDictionaryStarts, kDefaultDictionaryStartCount},
                              englishOnly);
}

}  // namespace velmoro
