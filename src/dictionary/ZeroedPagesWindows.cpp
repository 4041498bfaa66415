// SPDX-License-Identifier: MIT
// ZeroedPages.h on Windows. Large pages need a privilege that people seldom hold, so the pages are
// ordinary ones: committed, but given physical memory only where they are touched.
#include <windows.h>

#include <new>

#include "ZeroedPages.h"

namespace velmoro {

void* AllocateZeroedPages(std::size_t size) {
  void* pages = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (pages == nullptr) throw std::bad_alloc();
  return pages;
}

void FreeZeroedPages(void* pages, std::size_t) noexcept { ::VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace velmoro
