// SPDX-License-Identifier: MIT
// ReadDictionaryFile on any bytes, word-start section included. The file lives in memory and is
// opened through its /proc/self/fd path, so the reader runs exactly as on a file on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DictionaryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One table for every input: it is large, and emptying it costs more than most reads, so it is
  // emptied only when something was merged.
  static velmoro::TDictionary dictionary;

  const int file = ::memfd_create("dictionary", MFD_CLOEXEC);
  if (file < 0) std::abort();
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = ::write(file, data + written, size - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(file);

  for (const bool englishOnly : {false, true}) {
    if (dictionary.Count() != 0) dictionary.Clear();
    velmoro::ReadNotes notes;
    const velmoro::ReadOutcome outcome =
        velmoro::ReadDictionaryFile(path, dictionary, englishOnly, &notes);
    // A file that is not loaded is refused whole: nothing of it may have been merged.
    if (outcome != velmoro::ReadOutcome::Loaded && dictionary.Count() != 0) std::abort();
    if (dictionary.Count() > velmoro::TDictionary::MaxEntries) std::abort();
  }
  ::close(file);
  return 0;
}
