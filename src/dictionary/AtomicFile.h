#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmoro {

enum class AtomicWriteResult {
  Written,
  CannotCreate,  // the target is read-only or not a file, or no file can be created beside it
  WriteFailed,   // writing, syncing or renaming failed; the temporary file was removed
};

// Replaces the file at path with bytes so that it is either wholly the old file or wholly the new
// one: the data goes to a temporary file in the same folder, is synced and then renamed over the
// target. An existing target keeps its permissions; a symbolic link is written through.
AtomicWriteResult WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace velmoro
