// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "RandomSource.h"

namespace velmoro {

// How the first three characters of a word are chosen, always among the entries whose third
// character is not the end mark.
enum class StartMode {
  Uniform,   // every such entry alike, whatever its weight: the window's draw
  Weighted,  // in proportion to the entry's weight
  Word,      // in proportion to how often the entry began a word of the learned texts
};

struct GeneratedWord {
  std::string Text;
  // Ended at an end-of-word mark; not cut at the maximal length or at a pair without continuation.
  bool Whole = false;
};

// One word: a start entry drawn uniformly among the entries whose third character is not 0, then
// continued by PickNext until an end mark, a pair without continuation or maxLength characters.
// The dictionary must hold at least one such start entry.
std::string GenerateWord(const TDictionary& dictionary, std::int32_t maxLength,
                         RandomSource& random);

enum class GenerateOutcome {
  Generated,
  DictionaryEmpty,  // no entry can start a word
};

// The words of one run, made one at a time, so a run of any length needs no more memory than one
// word. Seeded once from the clock second: the same dictionary, mode, length and second always
// give the same sequence. Weighted and word starts take one draw each, found by binary search in
// sums built once for the run.
class WordSource {
 public:
  WordSource(const TDictionary& dictionary, std::int32_t maxLength, std::uint32_t clockSeconds,
             StartMode mode = StartMode::Uniform);

  // DictionaryEmpty when no entry can start a word under the mode; Next must not be called then.
  GenerateOutcome Outcome() const { return outcome_; }
  // The mode in use: Word becomes Weighted for a dictionary without word starts.
  StartMode Mode() const { return mode_; }

  GeneratedWord Next();

 private:
  std::int32_t DrawStart();

  const TDictionary& dictionary_;
  std::int32_t maxLength_;
  StartMode mode_;
  GenerateOutcome outcome_ = GenerateOutcome::Generated;
  RandomSource random_;
  // For weighted and word starts: the entries that can start a word, with running sums of their
  // weights or word starts.
  std::vector<std::int32_t> startEntries_;
  std::vector<std::int64_t> runningSums_;
};

struct GenerateProgress {
  std::function<void(std::int32_t)> Report;          // i + 1, before word i is made
  std::function<void(const std::string&)> WordMade;  // each word, right after it is made
};

// A run of count words with uniform starts, seeded from the given clock second; each word goes to
// progress.WordMade as soon as it is made and is not kept. A count of 0 or less makes no words.
GenerateOutcome GenerateWords(const TDictionary& dictionary, std::int32_t count,
                              std::int32_t maxLength, std::uint32_t clockSeconds,
                              const GenerateProgress& progress);

}  // namespace velmoro
