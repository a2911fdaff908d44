#include "memory.h"

#include <cstdlib>

namespace corvex::mem {

void *alloc(size_t size) {
    return std::malloc(size);
}

void *alloc_zeroed(size_t count, size_t size) {
    return std::calloc(count, size);
}

void release(void *block) {
    std::free(block);
}

}  // namespace corvex::mem
