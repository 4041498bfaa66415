// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace velmoro {

// Memory for a table of megabytes, zeroed by the system and faulted in only where it is used. It
// asks for transparent huge pages where the system offers them: a short run that touches such a
// table at random then takes a few page faults instead of one per 4 KiB, and on virtual machines
// those faults can cost more than all the rest of the run. Throws std::bad_alloc.
void* AllocateZeroedPages(std::size_t size);
void FreeZeroedPages(void* pages, std::size_t size) noexcept;

}  // namespace velmoro
