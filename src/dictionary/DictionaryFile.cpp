// SPDX-License-Identifier: MIT
#include "DictionaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "AtomicFile.h"
#include "FileDescriptor.h"

namespace velmoro {

const std::string_view DictionaryBanner = "\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r";
static_assert(std::string_view("\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r").size() == 40);

namespace {

constexpr std::int64_t kRecordSize = 7;
// Small blocks keep the buffers within a few pages: on a short run a page fault costs more than
// the extra reads from the page cache.
constexpr std::int64_t kRecordsPerBlock = 512;

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

std::int32_t Int32At(const std::uint8_t* bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[i];
  return static_cast<std::int32_t>(bits);
}

void AppendRecord(std::vector<std::uint8_t>& out, const TDictionary& dictionary, std::int32_t i,
                  std::int32_t value) {
  out.push_back(dictionary.First(i));
  out.push_back(dictionary.Second(i));
  out.push_back(dictionary.Third(i));
  AppendInt32(out, value);
}

std::vector<std::uint8_t> Serialise(const TDictionary& dictionary) {
  const auto bannerLength = static_cast<std::int32_t>(DictionaryBanner.size());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(12 + 2 * DictionaryBanner.size() + kRecordSize * dictionary.Count());
  AppendInt32(bytes, bannerLength);
  bytes.insert(bytes.end(), DictionaryBanner.begin(), DictionaryBanner.end());
  AppendInt32(bytes, dictionary.Count());
  std::int32_t withStarts = 0;
  for (std::int32_t i = 0; i < dictionary.Count(); ++i) {
    AppendRecord(bytes, dictionary, i, dictionary.Weight(i));
    withStarts += dictionary.StartCount(i) != 0;
  }
  AppendInt32(bytes, bannerLength);
  bytes.insert(bytes.end(), DictionaryBanner.begin(), DictionaryBanner.end());
  if (withStarts == 0) return bytes;

  bytes.insert(bytes.end(), kStartSectionTag.begin(), kStartSectionTag.end());
  AppendInt32(bytes, withStarts);
  for (std::int32_t i = 0; i < dictionary.Count(); ++i) {
    if (dictionary.StartCount(i) != 0) AppendRecord(bytes, dictionary, i, dictionary.StartCount(i));
  }
  return bytes;
}

// Reads exactly size bytes at offset; false on failure or a short file.
bool ReadExactly(int fd, std::uint8_t* buffer, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, buffer, size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

// Hands the entries of count records at offset to use, a block at a time, until use says false;
// false when a read fails or use stopped.
template <typename Use>
bool ForEachBlock(int fd, std::int64_t offset, std::int64_t count, Use use) {
  std::array<std::uint8_t, kRecordSize * kRecordsPerBlock> bytes;
  std::array<TrigramCount, kRecordsPerBlock> entries;
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t records = std::min(count - done, kRecordsPerBlock);
    if (!ReadExactly(fd, bytes.data(), static_cast<std::size_t>(kRecordSize * records),
                     offset + kRecordSize * done)) {
      return false;
    }
    for (std::int64_t r = 0; r < records; ++r) {
      const std::uint8_t* record = bytes.data() + kRecordSize * r;
      entries[r] = {record[0], record[1], record[2], Int32At(record + 3)};
    }
    if (!use(std::span<const TrigramCount>(entries.data(), records))) return false;
    done += records;
  }
  return true;
}

enum class StartSection { Absent, Merged, Malformed };

// The word-start section after the closing banner, if the file has one. It is checked whole before
// anything is added, so a malformed section adds nothing.
StartSection MergeStartSection(int fd, std::int64_t size, std::int64_t closingOffset,
                               TDictionary& dictionary, bool englishOnly) {
  std::array<std::uint8_t, 4> field{};
  if (!ReadExactly(fd, field.data(), field.size(), closingOffset)) return StartSection::Absent;
  const std::int64_t closingLength = Int32At(field.data());
  const std::int64_t sectionOffset = closingOffset + 4 + closingLength;
  if (closingLength < 0 || sectionOffset + 4 > size) return StartSection::Absent;
  if (!ReadExactly(fd, field.data(), field.size(), sectionOffset) ||
      !std::equal(kStartSectionTag.begin(), kStartSectionTag.end(), field.begin())) {
    return StartSection::Absent;
  }

  if (!ReadExactly(fd, field.data(), field.size(), sectionOffset + 4)) {
    return StartSection::Malformed;
  }
  const std::int64_t records = Int32At(field.data());
  const std::int64_t recordsOffset = sectionOffset + 8;
  if (records < 0 || records > TDictionary::MaxEntries ||
      recordsOffset + kRecordSize * records > size) {
    return StartSection::Malformed;
  }
  // Checked whole first; the second reading comes from the page cache (only a file changed while
  // it is read can then fail, as for the entries).
  const bool valid = ForEachBlock(fd, recordsOffset, records, [](auto entries) {
    return std::all_of(entries.begin(), entries.end(),
                       [](const TrigramCount& entry) { return entry.Count >= 0; });
  });
  if (!valid) return StartSection::Malformed;
  const bool read = ForEachBlock(fd, recordsOffset, records, [&](auto entries) {
    dictionary.MergeStartCounts(entries, englishOnly);
    return true;
  });
  if (!read) return StartSection::Malformed;
  return StartSection::Merged;
}

}  // namespace

WriteOutcome WriteDictionaryFile(const std::string& path, const TDictionary& dictionary) {
  if (dictionary.Count() == 0) return WriteOutcome::DictionaryEmpty;
  switch (WriteAtomically(path, Serialise(dictionary))) {
    case AtomicWriteResult::Written:
      return WriteOutcome::Written;
    case AtomicWriteResult::CannotCreate:
      return WriteOutcome::CannotCreate;
    case AtomicWriteResult::WriteFailed:
      break;
  }
  return WriteOutcome::WriteFailed;
}

ReadOutcome ReadDictionaryFile(const std::string& path, TDictionary& dictionary, bool englishOnly,
                               ReadNotes* notes) {
  // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.IsOpen()) return ReadOutcome::CannotOpen;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return ReadOutcome::CannotOpen;
  }
  const std::int64_t size = status.st_size;

  // Check both lengths against the file's size before merging anything, so a truncated or
  // corrupt file is refused whole.
  std::array<std::uint8_t, 4> field{};
  if (!ReadExactly(file.Get(), field.data(), field.size(), 0)) return ReadOutcome::Malformed;
  const std::int64_t bannerLength = Int32At(field.data());
  if (bannerLength < 0 || 8 + bannerLength > size) return ReadOutcome::Malformed;
  if (!ReadExactly(file.Get(), field.data(), field.size(), 4 + bannerLength)) {
    return ReadOutcome::Malformed;
  }
  const std::int64_t entryCount = Int32At(field.data());
  const std::int64_t recordsStart = 8 + bannerLength;
  if (entryCount < 0 || recordsStart + kRecordSize * entryCount > size) {
    return ReadOutcome::Malformed;
  }

  // Only a file changed or failing while it is read can stop here, after validation.
  const bool read = ForEachBlock(file.Get(), recordsStart, entryCount, [&](auto entries) {
    dictionary.MergeTrigrams(entries, englishOnly);
    return true;
  });
  if (!read) return ReadOutcome::Malformed;
  const StartSection starts = MergeStartSection(
      file.Get(), size, recordsStart + kRecordSize * entryCount, dictionary, englishOnly);
  if (notes != nullptr) notes->StartSectionIgnored = starts == StartSection::Malformed;
  return ReadOutcome::Loaded;
}

}  // namespace velmoro
