// SPDX-License-Identifier: MIT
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
// Word starts follow in a section of their own, which a reader that stops after the closing banner
// never sees: the tag below, an entry count K, then K records of First, Second, Third and a 4-byte
// start count, in table order, for the entries whose start count is not 0. Files without any word
// start end at the closing banner, as they always did.
inline constexpr std::string_view kStartSectionTag = "VMWS";
//
// The words of the learned texts follow last, in a section a reader may equally stop before: the
// tag below, a word count W, then W hashes (unsigned 64-bit little-endian, see WordSet) in
// ascending order, so that a reader can look a word up by binary search. Files without words end
// before it.
inline constexpr std::string_view kWordSectionTag = "VMWH";

// What a load takes beyond the entries. A caller that never draws by word starts or never looks
// at Words() skips those sections: a run that generates a word or two then does not pay for them.
struct ReadParts {
  bool WordStarts = true;
  bool Words = true;
};

// What a load noticed beyond its outcome.
struct ReadNotes {
  // A word-start section was there but truncated or impossible, so it was ignored whole; the
  // entries themselves loaded.
  bool StartSectionIgnored = false;
  // The same for the word section.
  bool WordSectionIgnored = false;
};

//
// The file is written beside the target and renamed over it once complete and synced, so a failed
// save never destroys the previous file; an existing file keeps its permissions.
WriteOutcome WriteDictionaryFile(const std::string& path, const TDictionary& dictionary);

// Merges every record into the dictionary through MergeTrigram, in file order, then adds each
// word-start record to the entry the table then holds for it (and drops the others), and adds the
// words of its word section to those the dictionary has. A file cut after its records loads like
// a complete one. Anything but a regular file cannot be opened, so a
// FIFO or a device never blocks the load. Sections that parts leaves out are not merged.
ReadOutcome ReadDictionaryFile(const std::string& path, TDictionary& dictionary, bool englishOnly,
                               ReadNotes* notes = nullptr, ReadParts parts = {});

}  // namespace velmoro
