// Every allocation and release of the codec goes through these three functions, so that a
// test build can substitute a version that fails on demand and counts what is live.
#pragma once

#include <cstddef>

namespace corvex::mem {

// Uninitialised storage for an encoded buffer.
void *alloc(size_t size);

// Zero-filled storage for a record or an array of count elements; null when count × size
// overflows or the allocation fails.
void *alloc_zeroed(size_t count, size_t size);

void release(void *block);

}  // namespace corvex::mem
