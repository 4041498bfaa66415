#include "DictionaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "AtomicFile.h"
#include "FileDescriptor.h"

namespace velmoro {

const std::string_view DictionaryBanner = "\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r";
static_assert(std::string_view("\n\rVelmoro 1.0 Dictionary, Velmoro team\n\r").size() == 40);

namespace {

constexpr std::int64_t kRecordSize = 7;
constexpr std::int64_t kRecordsPerBlock = 8192;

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

std::vector<std::uint8_t> Serialise(const TDictionary& dictionary) {
  const auto bannerLength = static_cast<std::int32_t>(DictionaryBanner.size());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(12 + 2 * DictionaryBanner.size() + kRecordSize * dictionary.Count());
  AppendInt32(bytes, bannerLength);
  bytes.insert(bytes.end(), DictionaryBanner.begin(), DictionaryBanner.end());
  AppendInt32(bytes, dictionary.Count());
  for (std::int32_t i = 0; i < dictionary.Count(); ++i) {
    bytes.push_back(dictionary.First(i));
    bytes.push_back(dictionary.Second(i));
    bytes.push_back(dictionary.Third(i));
    AppendInt32(bytes, dictionary.Weight(i));
  }
  AppendInt32(bytes, bannerLength);
  bytes.insert(bytes.end(), DictionaryBanner.begin(), DictionaryBanner.end());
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

ReadOutcome ReadDictionaryFile(const std::string& path, TDictionary& dictionary, bool englishOnly) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) return ReadOutcome::CannotOpen;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0 || S_ISDIR(status.st_mode)) return ReadOutcome::CannotOpen;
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

  std::vector<std::uint8_t> block(
      static_cast<std::size_t>(kRecordSize * std::min(entryCount, kRecordsPerBlock)));
  for (std::int64_t done = 0; done < entryCount;) {
    const std::int64_t records = std::min(entryCount - done, kRecordsPerBlock);
    // Only a file changed or failing while it is read can stop here, after validation.
    if (!ReadExactly(file.Get(), block.data(), static_cast<std::size_t>(kRecordSize * records),
                     recordsStart + kRecordSize * done)) {
      return ReadOutcome::Malformed;
    }
    for (std::int64_t r = 0; r < records; ++r) {
      const std::uint8_t* record = block.data() + kRecordSize * r;
      dictionary.MergeTrigram(record[0], record[1], record[2], Int32At(record + 3), englishOnly);
    }
    done += records;
  }
  return ReadOutcome::Loaded;
}

}  // namespace velmoro
