#pragma once

#include <string>
#include <vector>

#include "Dictionary.h"

namespace velmoro::cli {

// Loads each Dictionary file in order into dictionary; on a refusal reports it and returns false.
bool LoadDictionaries(const std::vector<std::string>& paths, TDictionary& dictionary,
                      bool englishOnly);

}  // namespace velmoro::cli
