#include "memory.h"

#include <cstdlib>
#include <cstring>

namespace corvex::mem {

void *alloc(size_t size) {
    return std::malloc(size);
}

// Not calloc: the allocator serves calloc past its per-thread cache of free blocks, and a
// plain allocation cleared here costs about half as much.
void *alloc_zeroed(size_t count, size_t size) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    void *block = std::malloc(bytes);
    if (block == nullptr) return nullptr;
    // The compiler would fold the allocation and the clear back into calloc; behind this
    // empty statement it no longer knows where the block came from.
    asm("" : "+r"(block));
    return std::memset(block, 0, bytes);
}

void release(void *block) {
    std::free(block);
}

}  // namespace corvex::mem
