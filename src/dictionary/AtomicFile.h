// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmoro {

enum class AtomicWriteResult {
  Written,
  CannotCreate,  // the target is read-only or not a file, links loop, or no file can be created
                 // beside it
  WriteFailed,   // writing, syncing or renaming failed; the temporary file was removed
};

// Replaces the file at path with bytes so that it is either wholly the old file or wholly the new
// one: the data goes to a temporary file in the same folder, is synced and then renamed over the
// target. An existing target keeps its permissions. A symbolic link is written through, link chains
// included: a dangling link creates the file it names, and the link stays.
AtomicWriteResult WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace velmoro
