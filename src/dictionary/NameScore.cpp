// SPDX-License-Identifier: MIT
#include "NameScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmoro {
namespace {

// Upper-cases only the ASCII letters a to z by subtracting 0x20; every other byte, including those
// above 127, passes unchanged.
std::uint8_t Fold(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 0x20) : byte;
}

// log2 of part / whole, or nothing when the step cannot happen.
std::optional<double> StepLog(std::int64_t part, std::int64_t whole) {
  // A non-positive share has no logarithm, and returning nothing here makes Score reject the whole
  // name.
  if (part <= 0 || whole <= 0) return std::nullopt;
  // Computes log2(part / whole) as a difference of logarithms; for example, 8 over 32 gives 3 - 5
  // = -2.
  return std::log2(static_cast<double>(part)) - std::log2(static_cast<double>(whole));
}

}  // namespace

NameScorer::NameScorer(const TDictionary& dictionary, StartMode mode)
    : dictionary_(dictionary), mode_(mode) {
  const auto total = [&](auto share) {
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < dictionary.Count(); ++i) {
      // Only entries with a nonzero Third and a positive share add to the sum.
      if (dictionary.Third(i) != 0 && share(i) > 0) sum += share(i);
    }
    return sum;
  };
  if (mode_ == StartMode::Word) {
    startTotal_ = total([&](std::int32_t i) { return dictionary.StartCount(i); });
    // Falls back so that a dictionary without start counts still scores; the next branch then
    // fills startTotal_ with weights.
    if (startTotal_ == 0) mode_ = StartMode::Weighted;
  }
  if (mode_ == StartMode::Weighted) {
    startTotal_ = total([&](std::int32_t i) { return dictionary.Weight(i); });
  }
  // In Uniform mode each start has share 1 (see Score), drawn out of StartEntryCount.
  if (mode_ == StartMode::Uniform) startTotal_ = dictionary.StartEntryCount();
}

std::optional<double> NameScorer::Score(std::string_view name) const {
  if (name.size() < 3) return std::nullopt;
  std::string folded(name.size(), '\0');
  std::transform(name.begin(), name.end(), folded.begin(),
                 [](char c) { return static_cast<char>(Fold(c)); });
  // A 0 byte would read as the end mark.
  if (folded.find('\0') != std::string::npos) return std::nullopt;
  // Reads the folded bytes as unsigned, so they match the dictionary's byte keys.
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(folded[i]); };

  const auto start = dictionary_.Find(at(0), at(1), at(2));
  if (!start) return std::nullopt;
  std::int64_t startShare = 1;
  if (mode_ == StartMode::Weighted) startShare = start->Weight;
  if (mode_ == StartMode::Word) startShare = start->StartCount;
  // For example, in Weighted mode a start weight of 4 out of a total of 64 gives -4.
  auto sum = StepLog(startShare, startTotal_);
  if (!sum) return std::nullopt;
  std::size_t steps = 1;

  for (std::size_t i = 3; i < folded.size(); ++i) {
    const auto next = dictionary_.Find(at(i - 2), at(i - 1), at(i));
    if (!next) return std::nullopt;
    // Each character from the fourth on is one step: its trigram's weight over the weight of the
    // pair before it.
    const auto step = StepLog(next->Weight, dictionary_.PairWeight(at(i - 2), at(i - 1)));
    if (!step) return std::nullopt;
    *sum += *step;
    ++steps;
  }
  const std::size_t last = folded.size() - 1;
  // Looks up the entry with 0 as the third byte, the end mark; without it, or with zero weight,
  // the name still scores, just without an end step.
  if (const auto end = dictionary_.Find(at(last - 1), at(last), 0)) {
    if (const auto step = StepLog(end->Weight, dictionary_.PairWeight(at(last - 1), at(last)))) {
      *sum += *step;
      ++steps;
    }
  }
  // For example, "ABCD" with a start of -4, one step of -1 and an end of -1 scores -6 / 3 = -2.
  return *sum / static_cast<double>(steps);
}

double ScorePercentiles::Percentile(double score, std::int32_t length) {
  // try_emplace adds an empty vector only the first time a length is seen; later calls reuse its
  // sorted sample.
  auto [sample, isNew] = samples_.try_emplace(length);
  if (isNew) {
    WordSource source(dictionary_, length, kSampleSeed, scorer_.Mode());
    // When generation fails, the sample stays empty and every score gets 0.
    if (source.Outcome() == GenerateOutcome::Generated) {
      for (std::int32_t i = 0; i < kSampleSize; ++i) {
        // Unscored draws are left out, yet the divisor stays kSampleSize, so the result stays
        // below 100 whenever some draws had no score.
        if (const auto sampled = scorer_.Score(source.Next().Text)) {
          sample->second.push_back(*sampled);
        }
      }
    }
    std::sort(sample->second.begin(), sample->second.end());
  }
  // upper_bound counts the samples at or below score; for example, 2,500 of 10,000 gives 25.
  const auto notAbove = std::upper_bound(sample->second.begin(), sample->second.end(), score);
  return 100.0 * static_cast<double>(notAbove - sample->second.begin()) / kSampleSize;
}

void SortBestFirst(std::vector<ScoredName>& names) {
  std::stable_sort(names.begin(), names.end(), [](const ScoredName& a, const ScoredName& b) {
    // Puts a first only when a has a score and b has none; two unscored names compare equal and
    // keep their order.
    if (!a.Score || !b.Score) return a.Score.has_value() && !b.Score.has_value();
    return *a.Score > *b.Score;
  });
}

std::string ScoreText(const std::optional<double>& score) {
  if (!score) return "none";
  char text[32];
  // -0.000 would look like a different value from 0.000.
  const double shown = std::round(*score * 1000.0) / 1000.0;
  std::snprintf(text, sizeof text, "%.3f", shown == 0.0 ? 0.0 : shown);
  return text;
}

}  // namespace velmoro
