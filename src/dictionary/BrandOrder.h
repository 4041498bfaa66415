// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "NameScore.h"

namespace velmoro {

// Best first for brands. The naturalness score rises with how much a name looks like a word of
// the texts, and the most natural names are words with a letter changed or an ending added, which
// a person rejects at sight; coined brands sit low (Kodak at the 4th percentile, Velmoro the
// 17th, the median of 54 coined brands at the 29th, none above the 88th). So a batch comes in
// this order:
//   1. names at or below kMostNatural percent of the score for their length, most natural first;
//   2. the names above it, least natural first; then the names without a score;
// and within that order, in rounds of kRound names, a round takes at most one name for each
// three-letter start and each three-letter ending; the names a round passes over come first in
// the next one. The order depends on the batch alone, never on how many names are wanted.
class BrandOrder {
 public:
  static constexpr double kMostNatural = 60.0;
  static constexpr std::size_t kRound = 20;

  explicit BrandOrder(const NameScorer& scorer) : percentiles_(scorer, scorer.Dictionary()) {}

  void Arrange(std::vector<ScoredName>& batch);

 private:
  ScorePercentiles percentiles_;
};

}  // namespace velmoro
