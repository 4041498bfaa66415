// SPDX-License-Identifier: MIT
#include "WordListCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "AtomicFile.h"
#include "SystemFile.h"
#include "TextFile.h"
#include "Utf8Path.h"
#include "WordSet.h"
#include "WordTable.h"
#include "ZeroedPages.h"

namespace velmoro {
namespace {

// The last character is the format's version: raise it whenever what a run makes of a list
// changes (the folding of entries, the hashes and what their free bits carry), so that no run
// takes a cache of another's making.
constexpr std::array<char, 8> kMagic{'V', 'M', 'W', 'O', 'R', 'D', 'S', '1'};

// The sum of each word mixed (splitmix64's finaliser, a bijection): any one word changed changes
// it, in whatever order the words come.
std::uint64_t Mixed(std::uint64_t word) {
  word = (word ^ (word >> 30)) * 0xBF58476D1CE4E5B9ULL;
  word = (word ^ (word >> 27)) * 0x94D049BB133111EBULL;
  return word ^ (word >> 31);
}

std::uint64_t ChecksumOf(std::span<const std::uint64_t> words) {
  std::uint64_t sum = 0;
  for (const std::uint64_t word : words) sum += Mixed(word);
  return sum;
}

// Writes a cache file from the front into room made for all of it.
class Writer {
 public:
  explicit Writer(std::size_t size) : bytes_(size) {}

  void Put(const void* data, std::size_t size) {
    if (size == 0) return;  // data may be null then
    std::memcpy(bytes_.Bytes().data() + at_, data, size);
    at_ += size;
  }
  void Number(std::uint64_t number) { Put(&number, sizeof number); }
  // Puts data offset bytes past where Put would put it next.
  void PutAt(std::size_t offset, const void* data, std::size_t size) {
    std::memcpy(bytes_.Bytes().data() + at_ + offset, data, size);
  }
  ZeroedBytes Bytes() && { return std::move(bytes_); }

 private:
  // Words go to 256 places at once (see EncodeCachedWords): on huge pages, their writes need no
  // more TLB entries than there are.
  ZeroedBytes bytes_;
  std::size_t at_ = 0;
};

// Reads a cache file from the front; every read fails once one has run past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Take(void* into, std::size_t size) {
    if (size > bytes_.size()) return false;
    if (size == 0) return true;  // into may be null then
    std::memcpy(into, bytes_.data(), size);
    bytes_.remove_prefix(size);
    return true;
  }
  std::optional<std::uint64_t> Number() {
    std::uint64_t number = 0;
    if (!Take(&number, sizeof number)) return std::nullopt;
    return number;
  }
  std::optional<std::string_view> Text(std::size_t size) {
    if (size > bytes_.size()) return std::nullopt;
    const std::string_view text = bytes_.substr(0, size);
    bytes_.remove_prefix(size);
    return text;
  }
  std::size_t Left() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace

std::optional<WordListStamp> StampOf(const std::string& path, bool capitalisedAreWords) {
  const std::optional<platform::FileStatus> status = platform::StatusOf(path);
  if (!status || status->Kind != platform::FileKind::Regular) return std::nullopt;
  std::error_code failed;
  const auto modified = std::filesystem::last_write_time(PathFromUtf8(path), failed);
  if (failed) return std::nullopt;
  return WordListStamp{path, static_cast<std::uint64_t>(status->Size),
                       static_cast<std::int64_t>(modified.time_since_epoch().count()),
                       capitalisedAreWords};
}

ZeroedBytes EncodeCachedWords(const WordListStamp& stamp, std::span<const std::uint64_t> words) {
  Writer writer(kMagic.size() + 6 * sizeof(std::uint64_t) + stamp.Path.size() + words.size_bytes());
  writer.Put(kMagic.data(), kMagic.size());
  writer.Number(stamp.Size);
  writer.Number(static_cast<std::uint64_t>(stamp.Modified));
  writer.Number(stamp.CapitalisedAreWords ? 1 : 0);
  writer.Number(stamp.Path.size());
  writer.Put(stamp.Path.data(), stamp.Path.size());
  writer.Number(words.size());
  writer.Number(ChecksumOf(words));
  // Part by part of a table (a counting sort), straight into the file's bytes.
  std::array<std::size_t, WordTable::kFillingParts + 1> starts{};
  for (const std::uint64_t word : words) ++starts[WordTable::FillingPart(word) + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  for (const std::uint64_t word : words) {
    writer.PutAt(starts[WordTable::FillingPart(word)]++ * sizeof word, &word, sizeof word);
  }
  return std::move(writer).Bytes();
}

std::optional<CachedWords> CachedWords::Decode(std::string bytes, const WordListStamp& stamp) {
  Reader reader(bytes);
  std::array<char, kMagic.size()> magic{};
  if (!reader.Take(magic.data(), magic.size()) || magic != kMagic) return std::nullopt;
  const auto size = reader.Number();
  const auto modified = reader.Number();
  const auto capitalised = reader.Number();
  const auto pathSize = reader.Number();
  if (!pathSize) return std::nullopt;
  const auto path = reader.Text(*pathSize);
  if (!path || size != stamp.Size || modified != static_cast<std::uint64_t>(stamp.Modified) ||
      capitalised != (stamp.CapitalisedAreWords ? 1U : 0U) || *path != stamp.Path) {
    return std::nullopt;
  }
  const auto count = reader.Number();
  const auto checksum = reader.Number();
  if (!count || !checksum || reader.Left() / sizeof(std::uint64_t) != *count ||
      reader.Left() % sizeof(std::uint64_t) != 0) {
    return std::nullopt;
  }
  const std::size_t start = bytes.size() - reader.Left();
  CachedWords words(std::move(bytes), start, static_cast<std::size_t>(*count));
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < words.Size(); ++i) sum += Mixed(words[i]);
  if (sum != *checksum) return std::nullopt;
  return words;
}

std::uint64_t CachedWords::operator[](std::size_t i) const {
  // Where the path leaves them: not aligned.
  std::uint64_t word = 0;
  std::memcpy(&word, bytes_.data() + start_ + i * sizeof word, sizeof word);
  return word;
}

std::string CachedWordsPath(const std::string& folder, const std::string& path) {
  // The list's own name, for a person who looks; the hash of its path tells lists of the same name
  // apart.
  const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
  std::uint64_t hash = WordSet::kHashStart;
  for (const char c : path) hash = WordSet::Step(hash, static_cast<std::uint8_t>(c));
  std::array<char, 17> hex{};
  std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
  return folder + "/" + name + "-" + hex.data() + ".words";
}

std::optional<CachedWords> ReadCachedWords(const std::string& folder, const WordListStamp& stamp) {
  std::optional<std::string> bytes = ReadTextFile(CachedWordsPath(folder, stamp.Path));
  if (!bytes) return std::nullopt;
  return CachedWords::Decode(std::move(*bytes), stamp);
}

void WriteCachedWords(const std::string& folder, const WordListStamp& stamp,
                      std::span<const std::uint64_t> words) {
  std::error_code ignored;
  std::filesystem::create_directories(PathFromUtf8(folder), ignored);
  WriteAtomically(CachedWordsPath(folder, stamp.Path), EncodeCachedWords(stamp, words).Bytes());
}

}  // namespace velmoro
