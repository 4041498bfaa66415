// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RandomSource.h"

namespace velmoro::oracle {

// The plain model the indexed TDictionary must match: every lookup is a linear scan of the table
// in table order, and learning walks the bytes one window at a time, a window starting a word where
// the text starts or the byte before it cannot begin a trigram.
class LinearScanDictionary {
 public:
  static constexpr std::int32_t MaxEntries = 99999;

  bool AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, bool englishOnly,
                  bool atWordStart = false);
  bool MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                    bool englishOnly);
  std::optional<std::int32_t> PickNext(std::uint8_t a, std::uint8_t b, RandomSource& random) const;
  void Learn(std::span<const std::uint8_t> text, bool englishOnly);

  std::int32_t Count() const { return static_cast<std::int32_t>(keys_.size()); }
  std::uint8_t First(std::int32_t i) const { return static_cast<std::uint8_t>(keys_[i] >> 16); }
  std::uint8_t Second(std::int32_t i) const { return static_cast<std::uint8_t>(keys_[i] >> 8); }
  std::uint8_t Third(std::int32_t i) const { return static_cast<std::uint8_t>(keys_[i]); }
  std::int32_t Weight(std::int32_t i) const { return weights_[i]; }
  std::int32_t StartCount(std::int32_t i) const { return starts_[i]; }

 private:
  bool Insert(std::uint32_t key, std::int32_t amount, std::int32_t starts);

  std::vector<std::uint32_t> keys_;  // First << 16 | Second << 8 | Third
  std::vector<std::int32_t> weights_;
  std::vector<std::int32_t> starts_;
};

// Words made the plain way: start draws, then PickNext by linear scans.
std::vector<std::string> GenerateWords(const LinearScanDictionary& dictionary, std::int32_t count,
                                       std::int32_t maxLength, std::uint32_t clockSeconds);

}  // namespace velmoro::oracle
