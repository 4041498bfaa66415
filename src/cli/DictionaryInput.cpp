// SPDX-License-Identifier: MIT
#include "DictionaryInput.h"

#include <iostream>

#include "DictionaryFile.h"
#include "Failure.h"
#include "Messages.h"

namespace velmoro::cli {

// All files merge into one dictionary in the given order. The first failure is reported and stops
// the loop, leaving the files read before it merged, while damaged optional sections only raise a
// warning and loading goes on.
bool LoadDictionaries(const std::vector<std::string>& paths, TDictionary& dictionary,
                      bool englishOnly, ReadParts parts) {
  for (const std::string& path : paths) {
    ReadNotes notes;
    const ReadOutcome read = ReadDictionaryFile(path, dictionary, englishOnly, &notes, parts);
    if (read != ReadOutcome::Loaded) {
      Fail(path, MessageFor(read));
      return false;
    }
    if (notes.StartSectionIgnored) {
      std::cerr << "velmoro-cli: " << path
                << ": the word-start statistics are damaged and were ignored\n";
    }
    if (notes.WordSectionIgnored) {
      std::cerr << "velmoro-cli: " << path
                << ": the list of learned words is damaged and was ignored\n";
    }
  }
  return true;
}

// Stays silent unless trigrams were refused because the table reached MaxEntries; otherwise it
// reports how many were left out.
void ReportRefusedTrigrams(const TDictionary& dictionary) {
  if (dictionary.RefusedByFullTable() == 0) return;
  std::cerr << "velmoro-cli: the Dictionary is full (" << TDictionary::MaxEntries
            << " entries): " << dictionary.RefusedByFullTable() << " new trigrams were left out\n";
}

}  // namespace velmoro::cli
