// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "WordGenerator.h"

namespace velmoro::testing {

struct WordList {
  GenerateOutcome Outcome = GenerateOutcome::Generated;
  std::vector<std::string> Words;
};

// A run of GenerateWords with its words kept, for comparing lists.
inline WordList CollectWords(const TDictionary& dictionary, std::int32_t count,
                             std::int32_t maxLength, std::uint32_t clockSeconds) {
  WordList list;
  list.Outcome = GenerateWords(dictionary, count, maxLength, clockSeconds,
                               {{}, [&](const std::string& word) { list.Words.push_back(word); }});
  return list;
}

// The next count words of a source.
inline std::vector<std::string> NextWords(WordSource& source, int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(source.Next().Text);
  return words;
}

}  // namespace velmoro::testing
