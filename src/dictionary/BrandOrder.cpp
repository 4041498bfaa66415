// SPDX-License-Identifier: MIT
#include "BrandOrder.h"

#include <algorithm>
#include <set>
#include <string>

#include "AsciiText.h"

namespace velmoro {
namespace {

// Spreads names over rounds of round names, each start and ending at most once a round.
std::vector<ScoredName> InRounds(std::vector<ScoredName> ordered, std::size_t round) {
  std::vector<ScoredName> arranged;
  arranged.reserve(ordered.size());
  std::vector<bool> placed(ordered.size(), false);
  std::size_t left = ordered.size();
  std::size_t first = 0;  // no name before it waits
  while (left > 0) {
    std::set<std::string> starts;
    std::set<std::string> endings;
    std::size_t taken = 0;
    for (std::size_t i = first; i < ordered.size() && taken < round; ++i) {
      if (placed[i]) continue;
      const std::string folded = LowerAscii(ordered[i].Text);
      const std::string start = folded.substr(0, 3);
      const std::string ending =
          folded.substr(folded.size() - std::min<std::size_t>(3, folded.size()));
      if (starts.contains(start) || endings.contains(ending)) continue;
      starts.insert(start);
      endings.insert(ending);
      placed[i] = true;
      arranged.push_back(std::move(ordered[i]));
      ++taken;
      --left;
    }
    if (taken == 0) {
      // Every name left repeats a start or an ending of this round's: the rest keep their order.
      for (std::size_t i = first; i < ordered.size(); ++i) {
        if (!placed[i]) arranged.push_back(std::move(ordered[i]));
      }
      break;
    }
    while (first < ordered.size() && placed[first]) ++first;
  }
  return arranged;
}

}  // namespace

void BrandOrder::Arrange(std::vector<ScoredName>& batch) {
  struct Ranked {
    int Group;       // 0: at most kMostNatural, 1: above it, 2: no score
    double Key;      // smaller first
    std::size_t At;  // the order the names came in, for ties
  };
  std::vector<Ranked> ranks(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const std::optional<double>& score = batch[i].Score;
    if (!score) {
      ranks[i] = {2, 0.0, i};
      continue;
    }
    const double percentile =
        percentiles_.Percentile(*score, static_cast<std::int32_t>(batch[i].Text.size()));
    ranks[i] = percentile <= kMostNatural ? Ranked{0, -*score, i} : Ranked{1, *score, i};
  }
  std::vector<std::size_t> order(batch.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Ranked& x = ranks[a];
    const Ranked& y = ranks[b];
    if (x.Group != y.Group) return x.Group < y.Group;
    if (x.Key != y.Key) return x.Key < y.Key;
    return x.At < y.At;
  });
  std::vector<ScoredName> ordered;
  ordered.reserve(batch.size());
  for (const std::size_t i : order) ordered.push_back(std::move(batch[i]));
  batch = InRounds(std::move(ordered), kRound);
}

}  // namespace velmoro
