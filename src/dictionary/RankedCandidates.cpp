// SPDX-License-Identifier: MIT
#include "RankedCandidates.h"

namespace velmoro {

// order_ is built from the scorer; members are initialized in declaration order, so scorer_ is
// ready before order_.
RankedCandidates::RankedCandidates(WordSource& source, CandidateFilter& filter,
                                   const NameScorer& scorer, std::int64_t batchSize,
                                   std::int64_t candidateLimit)
    : source_(source),
      filter_(filter),
      scorer_(scorer),
      order_(scorer),
      batchSize_(batchSize),
      candidateLimit_(candidateLimit) {}

std::optional<ScoredName> RankedCandidates::Next() {
  // Draws a new batch once the current one is used up; if the new batch is still empty, the
  // candidate limit is spent.
  if (handedOut_ == batch_.size()) DrawBatch();
  if (handedOut_ == batch_.size()) return std::nullopt;
  // Moves the name out of its slot; DrawBatch clears the batch before the slots are used again.
  return std::move(batch_[handedOut_++]);
}

void RankedCandidates::DrawBatch() {
  batch_.clear();
  handedOut_ = 0;
  // candidates_ is kept across batches, so the limit applies to the whole run.
  while (static_cast<std::int64_t>(batch_.size()) < batchSize_ && candidates_ < candidateLimit_) {
    ++candidates_;
    auto name = filter_.Take(source_.Next());
    // taken_ keeps names from repeating even when the filter does not ask for unique words.
    if (!name || !taken_.insert(*name).second) continue;
    const std::optional<double> score = scorer_.Score(*name);
    batch_.push_back({std::move(*name), score});
  }
  // The whole batch is arranged before any of it is handed out.
  order_.Arrange(batch_);
}

}  // namespace velmoro
