// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace velmoro::cli {

// The next line of in that is not blank (spaces and tabs only), without its LF or CR LF; nothing
// at the end of in. A line longer than most bytes is read to its end but only its first most + 1
// bytes are kept, so that it is still seen as too long and endless input takes no more memory.
std::optional<std::string> ReadNameLine(std::istream& in, std::size_t most);

}  // namespace velmoro::cli
