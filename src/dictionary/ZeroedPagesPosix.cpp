// SPDX-License-Identifier: MIT
// ZeroedPages.h on POSIX systems.
#include "ZeroedPages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace velmoro {
namespace {

// x86-64's and arm64's (with 4 KiB pages) huge page; only whole, aligned ones can be used.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateZeroedPages(std::size_t size) {
  const std::size_t length = RoundUp(size);
  // One huge page more than needed, so that an aligned start lies inside; the rest goes back.
  void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length)
    ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  // Advice only: where huge pages are off or used up, the pages are ordinary ones.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeZeroedPages(void* pages, std::size_t size) noexcept { ::munmap(pages, RoundUp(size)); }

}  // namespace velmoro
