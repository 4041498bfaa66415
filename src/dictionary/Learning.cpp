#include "Learning.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "FileDescriptor.h"

namespace velmoro {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

// Reads up to size bytes; returns the count read (0 at the end of the file) or -1 on failure.
ssize_t ReadSome(int fd, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

void Report(const std::function<void(std::int64_t)>& callback, std::int64_t value) {
  if (callback) callback(value);
}

}  // namespace

LearnOutcome LearnTextFile(const std::string& path, TDictionary& dictionary, bool englishOnly,
                           const LearnProgress& progress) {
  struct stat entry {};
  if (::stat(path.c_str(), &entry) != 0) return LearnOutcome::FileNotFound;
  const std::int64_t size = entry.st_size;

  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) return LearnOutcome::CannotOpen;
  struct stat opened {};
  if (::fstat(file.Get(), &opened) != 0 || S_ISDIR(opened.st_mode)) return LearnOutcome::CannotOpen;
  if (size < 3) return LearnOutcome::Learned;

  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(size, kBlockSize)));
  const CharacterValues& values = CharacterValuesFor(englishOnly);
  std::uint8_t v1 = 0;  // filtered values of the window's first two cells
  std::uint8_t v2 = 0;
  std::int64_t consumed = 0;  // bytes of the file taken into windows so far
  while (consumed < size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(size - consumed, kBlockSize));
    const ssize_t got = ReadSome(file.Get(), buffer.data(), wanted);
    if (got < 0) return LearnOutcome::ReadFailed;
    if (got == 0) break;  // the file shrank: stop where its data ends

    std::size_t at = 0;
    while (consumed < 2 && at < static_cast<std::size_t>(got)) {  // fill the first two cells
      v1 = v2;
      v2 = values[buffer[at++]];
      ++consumed;
    }
    if (consumed >= 3 && at < static_cast<std::size_t>(got)) {
      // The window ending at byte `consumed` is step consumed - 3 of the walk.
      Report(progress.SetPosition, consumed - 3);
    }
    // The filter's values are carried along the window, so each byte is classed once.
    for (; at < static_cast<std::size_t>(got); ++at) {
      const std::uint8_t v3 = values[buffer[at]];
      if (v1 != 0 && v2 != 0 && (v3 != 0 || !englishOnly)) {
        dictionary.AddNormalised({v1, v2, v3}, 1);
      }
      v1 = v2;
      v2 = v3;
      if (++consumed == 3) Report(progress.SetMaximum, size - 3);
    }
  }
  if (consumed >= 4) Report(progress.SetPosition, consumed - 4);
  return LearnOutcome::Learned;
}

}  // namespace velmoro
