// SPDX-License-Identifier: MIT
// What SystemFile.h offers the same way on every system.
#include <utility>

#include "SystemFile.h"

namespace velmoro::platform {

File::~File() { Close(); }

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), owned_(other.owned_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kClosed);
    owned_ = other.owned_;
  }
  return *this;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  File file = OpenForReading(path, FifoOpening::WaitForWriter);
  if (!file.IsOpen()) return std::nullopt;
  std::string bytes;
  constexpr std::size_t kChunk = 64 << 10;
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kChunk);
    const std::int64_t got = file.Read(reinterpret_cast<std::uint8_t*>(bytes.data() + at), kChunk);
    if (got < 0) return std::nullopt;
    bytes.resize(at + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
  }
}

}  // namespace velmoro::platform
