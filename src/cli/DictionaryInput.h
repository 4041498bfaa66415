// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "Dictionary.h"
#include "DictionaryFile.h"

namespace velmoro::cli {

// Loads each Dictionary file in order into dictionary; on a refusal reports it and returns false.
// A damaged word-start section is reported and the file's entries load all the same.
bool LoadDictionaries(const std::vector<std::string>& paths, TDictionary& dictionary,
                      bool englishOnly, ReadParts parts = {});

// Says on stderr, once at the end of a command, how many new trigrams found the table full.
void ReportRefusedTrigrams(const TDictionary& dictionary);

}  // namespace velmoro::cli
