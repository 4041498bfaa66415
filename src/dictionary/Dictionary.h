// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "RandomSource.h"
#include "Trigram.h"
#include "WordScan.h"
#include "WordSet.h"

namespace velmoro {

// A trigram with a count, as Dictionary files and the built-in dictionary list them.
struct TrigramCount {
  std::uint8_t First;
  std::uint8_t Second;
  std::uint8_t Third;
  std::int32_t Count;
};

// The trigram statistics: distinct trigrams in insertion order, each with its weight and the
// number of times it was seen at the start of a word.
//
// Storage is fixed at construction (100,000 slots, of which at most 99,999 are used) and nothing is
// allocated afterwards but the set of learned words, which grows with the words it holds. Lookups
// do not scan the table: a triple is found through an open-addressing index, and the entries that
// begin with one pair are chained in table order, so no operation's cost grows with Count, and
// results are identical to a linear scan.
class TDictionary {
 public:
  static constexpr std::int32_t Slots = 100000;
  static constexpr std::int32_t MaxEntries = Slots - 1;

  TDictionary();
  ~TDictionary();
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;

  // Count one occurrence of the trigram, and one word start when atWordStart; false when the
  // filter refuses it or the table is full.
  bool AddTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, bool englishOnly,
                  bool atWordStart = false);
  // As AddTrigram, adding n instead of 1 (a new entry starts at n).
  bool MergeTrigram(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                    bool englishOnly);
  // Adds n word starts to the entry of the filtered trigram if the table holds it; false (and
  // nothing changes) when the filter refuses it or the table lacks it. Never adds an entry.
  bool MergeStartCount(std::uint8_t c1, std::uint8_t c2, std::uint8_t c3, std::int32_t n,
                       bool englishOnly);

  // MergeTrigram, and MergeStartCount, for each entry in order: the same result, several times
  // faster for a whole file, since the slots of the entries ahead are fetched while one is merged.
  void MergeTrigrams(std::span<const TrigramCount> entries, bool englishOnly);
  void MergeStartCounts(std::span<const TrigramCount> entries, bool englishOnly);

  // The filtered values of the three bytes before a run of text (0 where the filter refuses, and
  // before the first byte of a text). A window whose byte before is 0 starts a word.
  struct WindowStart {
    std::uint8_t Before = 0;
    std::uint8_t First = 0;
    std::uint8_t Second = 0;
  };
  // AddTrigram for every window that ends in bytes, in order, continuing from start, which is
  // then moved on to the last bytes. This is learning's hot loop, kept here so that the lookups
  // stay inline.
  void AddWindows(std::span<const std::uint8_t> bytes, bool englishOnly, WindowStart& start);
  // Records in Words() every word that ends in bytes, continuing scan; FinishWords ends the text.
  // They touch nothing but the word set, so learning may run them beside AddWindows on another
  // thread.
  void AddWords(std::span<const std::uint8_t> bytes, WordScan& scan) { scan.Add(bytes, words_); }
  void FinishWords(WordScan& scan) { scan.Finish(words_); }

  // The distinct words of the learned texts (maximal runs of bytes that may begin a trigram in
  // the mode's filter, folded) and of the loaded word sections.
  const WordSet& Words() const { return words_; }
  // Adds a word's hash, as loading does; false when the set is full.
  bool MergeWord(std::uint64_t hash) { return words_.Insert(hash); }

  // The counts of the trigram (already filtered and folded), or nothing when the table lacks it.
  struct Counts {
    std::int32_t Weight = 0;
    std::int32_t StartCount = 0;
  };
  std::optional<Counts> Find(std::uint8_t a, std::uint8_t b, std::uint8_t c) const;
  // The sum of the weights of the entries that begin with (a, b), as PickNext draws from it.
  std::int64_t PairWeight(std::uint8_t a, std::uint8_t b) const;

  // A weighted choice among the entries that begin with (a, b), or none. Takes one draw when the
  // pair's weight sum is not 0, none otherwise.
  std::optional<std::int32_t> PickNext(std::uint8_t a, std::uint8_t b, RandomSource& random) const;

  void Clear();

  std::int32_t Count() const { return count_; }
  std::uint8_t First(std::int32_t i) const;
  std::uint8_t Second(std::int32_t i) const;
  std::uint8_t Third(std::int32_t i) const;
  std::int32_t Weight(std::int32_t i) const;
  // How often entry i was seen at the start of a word (0 or more, saturating).
  std::int32_t StartCount(std::int32_t i) const;

  // Entries whose third character is not the end mark: the possible starts of a word.
  std::int32_t StartEntryCount() const { return startEntries_; }
  // Occurrences of new trigrams that found the table full, since construction or Clear.
  std::int64_t RefusedByFullTable() const { return refusedByFullTable_; }

 private:
  struct Storage;
  struct StorageRelease {
    void operator()(Storage* storage) const noexcept;
  };

  // Adds amount (and starts word starts) for the key (first, second and third character from the
  // high byte down) of a trigram that has already passed NormaliseTrigram.
  bool AddKey(std::uint32_t key, std::int32_t amount, std::int32_t starts);

  std::unique_ptr<Storage, StorageRelease> storage_;
  WordSet words_;
  std::int32_t count_ = 0;
  std::int32_t startEntries_ = 0;
  std::int64_t refusedByFullTable_ = 0;
};

// A copy of dictionary with its entries, word starts and words, for work on another thread while
// the original goes on changing.
std::unique_ptr<TDictionary> CopyOf(const TDictionary& dictionary);

}  // namespace velmoro
