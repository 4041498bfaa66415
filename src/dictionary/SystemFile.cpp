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

}  // namespace velmoro::platform
