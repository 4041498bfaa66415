#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "RandomSource.h"

namespace velmoro {

// One word: a start entry drawn uniformly among the entries whose third character is not 0, then
// continued by PickNext until an end mark, a pair without continuation or maxLength characters.
// The dictionary must hold at least one such start entry.
std::string GenerateWord(const TDictionary& dictionary, std::int32_t maxLength,
                         RandomSource& random);

enum class GenerateOutcome {
  Generated,
  DictionaryEmpty,  // no entry can start a word
};

struct GenerateResult {
  GenerateOutcome Outcome = GenerateOutcome::Generated;
  std::vector<std::string> Words;
};

struct GenerateProgress {
  std::function<void(std::int32_t)> Report;          // i + 1, before word i is made
  std::function<void(const std::string&)> WordMade;  // each word, right after it is made
};

// A run of count words seeded from the given clock second, so the same dictionary, count, length
// and second always give the same list. A count of 0 or less makes no words.
GenerateResult GenerateWords(const TDictionary& dictionary, std::int32_t count,
                             std::int32_t maxLength, std::uint32_t clockSeconds,
                             const GenerateProgress& progress = {});

}  // namespace velmoro
