// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Dictionary.h"
#include "SystemFile.h"

namespace velmoro {

enum class LearnOutcome {
  Learned,
  FileNotFound,
  CannotOpen,
  ReadFailed,
};

// Progress of a learning run. For a file with a size, the maximum is the size - 3 and positions
// run from 0 to size - 4, so the bar rests one step short of full. A pipe, a device or a file
// without a size gets no maximum; positions then count the bytes read so far. Positions are
// reported once per read block and at the end, not per byte.
struct LearnProgress {
  std::function<void(std::int64_t)> SetMaximum;
  std::function<void(std::int64_t)> SetPosition;
};

// Slides a three-byte window over the whole file and offers every window to AddTrigram, in file
// order, noting the windows that start a word. A file of n bytes gives n - 2 windows; one shorter
// than three bytes gives none. For a regular file the number of bytes used is fixed by the size
// found before opening: a file that grows meanwhile is read only that far, and one that shrinks
// ends where its data ends. Anything else (a pipe, a FIFO, a character device, a file in /proc)
// is read to its end; opening it never waits for a writer.
LearnOutcome LearnTextFile(const std::string& path, TDictionary& dictionary, bool englishOnly,
                           const LearnProgress& progress = {});

// The same for a file that is already open, such as standard input; it stays open.
LearnOutcome LearnOpenFile(platform::File& file, TDictionary& dictionary, bool englishOnly,
                           const LearnProgress& progress = {});

}  // namespace velmoro
