// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZeroedPages.h"

namespace velmoro {

// What identifies a version of a word list: a cache of what a run made of it stands for that list
// as long as these are the same.
struct WordListStamp {
  std::string Path;
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;  // the time of its last change, in the file clock's ticks
  bool CapitalisedAreWords = false;

  bool operator==(const WordListStamp&) const = default;
};

// The stamp of the file at path now; nothing when it is missing or no regular file.
std::optional<WordListStamp> StampOf(const std::string& path, bool capitalisedAreWords);

// A cache file of the words of a list: the hashes a run made of them (see LanguageWords), with the
// list's stamp and a checksum, in this machine's byte order; the words in the order in which a
// table takes them best (WordTable::FillingPart), which a list's own order is not.
ZeroedBytes EncodeCachedWords(const WordListStamp& stamp, std::span<const std::uint64_t> words);

// The words of a cache file, read where they lie in its bytes.
class CachedWords {
 public:
  // Nothing unless bytes are a whole, undamaged cache file of this format for exactly stamp: a
  // cache is taken whole or not at all.
  static std::optional<CachedWords> Decode(std::string bytes, const WordListStamp& stamp);

  std::size_t Size() const { return size_; }
  std::uint64_t operator[](std::size_t i) const;

 private:
  CachedWords(std::string bytes, std::size_t start, std::size_t size)
      : bytes_(std::move(bytes)), start_(start), size_(size) {}

  std::string bytes_;
  std::size_t start_;
  std::size_t size_;
};

// Where folder keeps the cache file of the list at path.
std::string CachedWordsPath(const std::string& folder, const std::string& path);

// The words the cache in folder keeps for the list of stamp; nothing unless it keeps them whole.
std::optional<CachedWords> ReadCachedWords(const std::string& folder, const WordListStamp& stamp);
// Keeps words for the list of stamp in folder, which is created when missing. Best effort: a
// cache that cannot be written costs the next run time, nothing else.
void WriteCachedWords(const std::string& folder, const WordListStamp& stamp,
                      std::span<const std::uint64_t> words);

}  // namespace velmoro
