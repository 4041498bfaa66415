// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dictionary.h"
#include "WordGenerator.h"

namespace velmoro {

// How natural a name is under a dictionary's own statistics: the mean of log2 of the
// probabilities of the steps that make it. The steps are its start (its first trigram under the
// start mode), each following character (the weight of the trigram that adds it over the weight
// of its pair) and, when the dictionary has an end-of-word entry for the name's last two
// characters, that end. Judged by the text alone, so a name scores the same however it was made.
// Scores are 0 or below; higher is more natural.
class NameScorer {
 public:
  // Word starts become weighted starts for a dictionary without word-start statistics, as in
  // WordSource.
  NameScorer(const TDictionary& dictionary, StartMode mode);

  StartMode Mode() const { return mode_; }
  const TDictionary& Dictionary() const { return dictionary_; }
  // Nothing when the dictionary cannot make the name: shorter than three characters, a trigram
  // it lacks, or a step without weight. ASCII letters are matched in the dictionary's case.
  std::optional<double> Score(std::string_view name) const;

 private:
  const TDictionary& dictionary_;
  StartMode mode_;
  std::int64_t startTotal_ = 0;  // the sum the start is drawn from
};

// The share (0 to 100) of the names a dictionary generates, with the same start mode and with the
// name's length as the maximal length, whose score is lower than or equal to a given score. Each
// length's sample is drawn once, from a fixed seed, so the same name always gets the same share.
class ScorePercentiles {
 public:
  static constexpr std::int32_t kSampleSize = 10000;
  static constexpr std::uint32_t kSampleSeed = 0;

  explicit ScorePercentiles(const NameScorer& scorer, const TDictionary& dictionary)
      : scorer_(scorer), dictionary_(dictionary) {}

  double Percentile(double score, std::int32_t length);

 private:
  const NameScorer& scorer_;
  const TDictionary& dictionary_;
  std::map<std::int32_t, std::vector<double>> samples_;  // sorted scores by length
};

struct ScoredName {
  std::string Text;
  std::optional<double> Score;
};

// Best first: higher scores before lower ones, names without a score last, and equal ones in the
// order they came.
void SortBestFirst(std::vector<ScoredName>& names);

// A score as printed: three decimals, or "none".
std::string ScoreText(const std::optional<double>& score);

}  // namespace velmoro
