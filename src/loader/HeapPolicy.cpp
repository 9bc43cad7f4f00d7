// SPDX-License-Identifier: GPL-3.0-or-later
#include "loader/HeapPolicy.h"

#include <malloc.h>

namespace {

// Kept up to this much, freed pictures are reused as they are; larger blocks
// are mapped and unmapped as ever.
constexpr int kHeapKeptBytes = 32 * 1024 * 1024;

} // namespace

void keepFreedPicturesInTheHeap()
{
    ::mallopt(M_MMAP_THRESHOLD, kHeapKeptBytes);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kHeapKeptBytes);
}

void returnFreedHeapMemory()
{
    ::malloc_trim(0);
}
