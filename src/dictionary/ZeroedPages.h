// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace velmoro {

// Memory for a table of megabytes, zeroed by the system and faulted in only where it is used. It
// asks for transparent huge pages where the system offers them: a short run that touches such a
// table at random then takes a few page faults instead of one per 4 KiB, and on virtual machines
// those faults can cost more than all the rest of the run. Throws std::bad_alloc.
void* AllocateZeroedPages(std::size_t size);
void FreeZeroedPages(void* pages, std::size_t size) noexcept;

// Bytes from AllocateZeroedPages, freed with the object: a buffer of megabytes that needs no pass
// that zeroes it and few page faults and TLB entries.
class ZeroedBytes {
 public:
  explicit ZeroedBytes(std::size_t size)
      : data_(static_cast<std::uint8_t*>(AllocateZeroedPages(size))), size_(size) {}
  ~ZeroedBytes() {
    if (data_ != nullptr) FreeZeroedPages(data_, size_);
  }
  ZeroedBytes(ZeroedBytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
  ZeroedBytes(const ZeroedBytes&) = delete;
  ZeroedBytes& operator=(const ZeroedBytes&) = delete;
  ZeroedBytes& operator=(ZeroedBytes&&) = delete;

  std::span<std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace velmoro
