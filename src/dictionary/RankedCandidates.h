// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "BrandOrder.h"
#include "NameFilter.h"
#include "NameScore.h"
#include "WordGenerator.h"

namespace velmoro {

// Best first of generate --best and the window: batches of this many names whatever the count
// wanted, so that the first names never depend on it.
inline constexpr std::int64_t kBestFirstBatch = 400;

// Candidates best first, batch by batch: draws names until batchSize of them passed the filter
// (or the candidate limit is reached), then hands that batch out in BrandOrder before it draws the
// next one. No name comes twice. The source, filter and scorer must outlive it.
class RankedCandidates {
 public:
  RankedCandidates(WordSource& source, CandidateFilter& filter, const NameScorer& scorer,
                   std::int64_t batchSize, std::int64_t candidateLimit);

  // The next name with its score; nothing once the candidate limit is spent and the last batch
  // is handed out.
  std::optional<ScoredName> Next();
  // Candidates drawn so far.
  std::int64_t Candidates() const { return candidates_; }

 private:
  void DrawBatch();

  WordSource& source_;
  CandidateFilter& filter_;
  const NameScorer& scorer_;
  BrandOrder order_;
  std::int64_t batchSize_;
  std::int64_t candidateLimit_;
  std::int64_t candidates_ = 0;
  std::vector<ScoredName> batch_;
  std::size_t handedOut_ = 0;
  std::unordered_set<std::string> taken_;
};

}  // namespace velmoro
