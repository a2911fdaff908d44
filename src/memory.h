// Every allocation and release of the codec goes through alloc and release, so that a test
// build can substitute a version that fails on demand and counts what is live.
#pragma once

#include <cstddef>
#include <cstring>

namespace corvex::mem {

// Uninitialised storage for an encoded buffer, a record or an array.
void *alloc(size_t size);

void release(void *block);

// Zero-filled storage for a record or an array of count elements; null when count × size
// overflows or the allocation fails. Inline, so that a record's size is a constant where it
// is cleared, and the clearing is a few stores rather than a call. Not calloc: the allocator
// serves calloc past its per-thread cache of free blocks, and a plain allocation cleared
// here costs about half as much.
inline void *alloc_zeroed(size_t count, size_t size) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    void *block = alloc(bytes);
    return block == nullptr ? nullptr : std::memset(block, 0, bytes);
}

}  // namespace corvex::mem
