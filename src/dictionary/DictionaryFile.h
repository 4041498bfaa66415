#pragma once

#include <string>
#include <string_view>

#include "Dictionary.h"

namespace velmoro {

// Written twice into every Dictionary file: line feed and carriage return, a 36-character line
// naming the program, then line feed and carriage return again. Readers never examine it.
extern const std::string_view DictionaryBanner;

enum class WriteOutcome {
  Written,
  DictionaryEmpty,
  CannotCreate,  // the target is read-only, not a file, or its folder cannot take a new file
  WriteFailed,   // a write failed after creation; the previous file is untouched
};

enum class ReadOutcome {
  Loaded,
  CannotOpen,
  Malformed,  // refused before anything was merged
};

// Layout (integers signed 32-bit little-endian): banner length L, L banner bytes, entry count N,
// N records of First, Second, Third and a 4-byte Weight in table order, then L and the banner
// again.
//
// The file is written beside the target and renamed over it once complete and synced, so a failed
// save never destroys the previous file; an existing file keeps its permissions.
WriteOutcome WriteDictionaryFile(const std::string& path, const TDictionary& dictionary);

// Merges every record into the dictionary through MergeTrigram, in file order. The closing banner
// is never read, so a file cut after its records loads like a complete one.
ReadOutcome ReadDictionaryFile(const std::string& path, TDictionary& dictionary, bool englishOnly);

}  // namespace velmoro
