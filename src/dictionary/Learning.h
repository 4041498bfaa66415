#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Dictionary.h"

namespace velmoro {

enum class LearnOutcome {
  Learned,
  FileNotFound,
  CannotOpen,
  ReadFailed,
};

// Progress of a learning run: the maximum is the file size - 3 and positions run from 0 to
// size - 4, so the bar rests one step short of full. Positions are reported once per read block
// and at the end, not per byte.
struct LearnProgress {
  std::function<void(std::int64_t)> SetMaximum;
  std::function<void(std::int64_t)> SetPosition;
};

// Slides a three-byte window over the whole file and offers every window to AddTrigram, in file
// order. A file of n bytes gives n - 2 windows; one shorter than three bytes gives none. The
// number of bytes used is fixed by the size found before opening: a file that grows meanwhile is
// read only that far, and one that shrinks ends where its data ends.
LearnOutcome LearnTextFile(const std::string& path, TDictionary& dictionary, bool englishOnly,
                           const LearnProgress& progress = {});

}  // namespace velmoro
