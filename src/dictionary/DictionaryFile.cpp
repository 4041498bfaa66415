// SPDX-License-Identifier: MIT
#include "DictionaryFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "AtomicFile.h"
#include "SystemFile.h"

namespace velmoro {

const std::string_view DictionaryBanner = "\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r";
static_assert(std::string_view("\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r").size() == 40);

namespace {

constexpr std::int64_t kRecordSize = 7;
// Blocks of 14 KiB: each read is a system call that costs more than its copy, while every fresh
// page of the buffers costs a page fault on a short run. Measured on whole-file loads, 512 and
// 8192 records were both slower.
constexpr std::int64_t kRecordsPerBlock = 2048;

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void AppendUint64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint64_t Uint64At(const std::uint8_t* bytes) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  return bits;
}

std::int32_t Int32At(const std::uint8_t* bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[i];
  return static_cast<std::int32_t>(bits);
}

// First, Second, Third and the 4-byte count of one record.
TrigramCount RecordAt(const std::uint8_t* record) {
  return {record[0], record[1], record[2], Int32At(record + 3)};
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

  if (withStarts != 0) {
    bytes.insert(bytes.end(), kStartSectionTag.begin(), kStartSectionTag.end());
    AppendInt32(bytes, withStarts);
    for (std::int32_t i = 0; i < dictionary.Count(); ++i) {
      if (dictionary.StartCount(i) != 0) {
        AppendRecord(bytes, dictionary, i, dictionary.StartCount(i));
      }
    }
  }
  if (dictionary.Words().Size() != 0) {
    const std::vector<std::uint64_t> words = dictionary.Words().Sorted();
    bytes.insert(bytes.end(), kWordSectionTag.begin(), kWordSectionTag.end());
    AppendInt32(bytes, static_cast<std::int32_t>(words.size()));
    bytes.reserve(bytes.size() + 8 * words.size());
    for (const std::uint64_t word : words) AppendUint64(bytes, word);
  }
  return bytes;
}

// Reads exactly size bytes at offset; false on failure or a short file.
bool ReadExactly(platform::File& file, std::uint8_t* buffer, std::size_t size,
                 std::int64_t offset) {
  while (size > 0) {
    const std::int64_t got = file.ReadAt(buffer, size, offset);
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
bool ForEachBlock(platform::File& file, std::int64_t offset, std::int64_t count, Use use) {
  std::array<std::uint8_t, kRecordSize * kRecordsPerBlock> bytes;
  std::array<TrigramCount, kRecordsPerBlock> entries;
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t records = std::min(count - done, kRecordsPerBlock);
    if (!ReadExactly(file, bytes.data(), static_cast<std::size_t>(kRecordSize * records),
                     offset + kRecordSize * done)) {
      return false;
    }
    for (std::int64_t r = 0; r < records; ++r) {
      entries[r] = RecordAt(bytes.data() + kRecordSize * r);
    }
    if (!use(std::span<const TrigramCount>(entries.data(), records))) return false;
    done += records;
  }
  return true;
}

enum class Section { Absent, Merged, Malformed };

// A tagged section at offset: the tag, a count, then count records of recordSize bytes. Absent
// when the file ends or holds another tag there. The records are read whole before anything is
// merged, so a malformed section adds nothing; *end is where the section ends.
Section ReadSection(platform::File& file, std::int64_t size, std::int64_t offset,
                    std::string_view tag, std::int64_t recordSize, std::int64_t maxRecords,
                    std::vector<std::uint8_t>& records, std::int64_t* end) {
  std::array<std::uint8_t, 4> field{};
  if (offset + 4 > size || !ReadExactly(file, field.data(), field.size(), offset) ||
      !std::equal(tag.begin(), tag.end(), field.begin())) {
    return Section::Absent;
  }
  if (!ReadExactly(file, field.data(), field.size(), offset + 4)) return Section::Malformed;
  const std::int64_t count = Int32At(field.data());
  const std::int64_t recordsOffset = offset + 8;
  if (count < 0 || count > maxRecords || recordsOffset + recordSize * count > size) {
    return Section::Malformed;
  }
  records.resize(static_cast<std::size_t>(recordSize * count));
  if (!ReadExactly(file, records.data(), records.size(), recordsOffset)) return Section::Malformed;
  *end = recordsOffset + recordSize * count;
  return Section::Merged;
}

// The sections after the closing banner: word starts, then words, each optional.
void MergeSections(platform::File& file, std::int64_t size, std::int64_t closingOffset,
                   TDictionary& dictionary, bool englishOnly, ReadParts parts, ReadNotes& notes) {
  std::array<std::uint8_t, 4> field{};
  if (!ReadExactly(file, field.data(), field.size(), closingOffset)) return;
  const std::int64_t closingLength = Int32At(field.data());
  if (closingLength < 0) return;
  std::int64_t offset = closingOffset + 4 + closingLength;

  if (!parts.WordStarts && !parts.Words) return;
  std::vector<std::uint8_t> bytes;
  switch (ReadSection(file, size, offset, kStartSectionTag, kRecordSize, TDictionary::MaxEntries,
                      bytes, &offset)) {
    case Section::Absent:
      break;
    case Section::Malformed:
      // Where the next section would begin is unknown, so the words are lost with it.
      notes.StartSectionIgnored = true;
      return;
    case Section::Merged: {
      const std::size_t records = bytes.size() / kRecordSize;
      for (std::size_t r = 0; r < records; ++r) {
        if (Int32At(bytes.data() + kRecordSize * r + 3) < 0) {
          notes.StartSectionIgnored = true;
          return;
        }
      }
      if (!parts.WordStarts) break;  // read only to find where the words begin
      std::vector<TrigramCount> starts(records);
      for (std::size_t r = 0; r < records; ++r)
        starts[r] = RecordAt(bytes.data() + kRecordSize * r);
      dictionary.MergeStartCounts(starts, englishOnly);
      break;
    }
  }

  if (!parts.Words) return;
  constexpr std::int64_t kHashSize = 8;
  switch (ReadSection(file, size, offset, kWordSectionTag, kHashSize, WordSet::MaxWords, bytes,
                      &offset)) {
    case Section::Absent:
      break;
    case Section::Malformed:
      notes.WordSectionIgnored = true;
      break;
    case Section::Merged:
      for (std::size_t at = 0; at < bytes.size(); at += kHashSize) {
        dictionary.MergeWord(Uint64At(bytes.data() + at));
      }
      break;
  }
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
                               ReadNotes* notes, ReadParts parts) {
  // Opening a FIFO without a writer returns at once; it is refused below.
  platform::File file = platform::OpenForReading(path);
  if (!file.IsOpen()) return ReadOutcome::CannotOpen;
  const std::optional<platform::FileStatus> status = file.Status();
  if (!status || status->Kind != platform::FileKind::Regular) return ReadOutcome::CannotOpen;
  const std::int64_t size = status->Size;

  // Check both lengths against the file's size before merging anything, so a truncated or
  // corrupt file is refused whole.
  std::array<std::uint8_t, 4> field{};
  if (!ReadExactly(file, field.data(), field.size(), 0)) return ReadOutcome::Malformed;
  const std::int64_t bannerLength = Int32At(field.data());
  if (bannerLength < 0 || 8 + bannerLength > size) return ReadOutcome::Malformed;
  if (!ReadExactly(file, field.data(), field.size(), 4 + bannerLength)) {
    return ReadOutcome::Malformed;
  }
  const std::int64_t entryCount = Int32At(field.data());
  const std::int64_t recordsStart = 8 + bannerLength;
  if (entryCount < 0 || recordsStart + kRecordSize * entryCount > size) {
    return ReadOutcome::Malformed;
  }

  // Only a file changed or failing while it is read can stop here, after validation.
  const bool read = ForEachBlock(file, recordsStart, entryCount, [&](auto entries) {
    dictionary.MergeTrigrams(entries, englishOnly);
    return true;
  });
  if (!read) return ReadOutcome::Malformed;
  ReadNotes noted;
  MergeSections(file, size, recordsStart + kRecordSize * entryCount, dictionary, englishOnly, parts,
                noted);
  if (notes != nullptr) *notes = noted;
  return ReadOutcome::Loaded;
}

}  // namespace velmoro
