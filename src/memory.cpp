/*
 * Serves the codec's heap blocks from malloc; release accepts null, as free does.
 */
#include "memory.h"

#include <cstdlib>

namespace corvex::mem {

void *alloc(size_t size) {
    return std::malloc(size);
}

void release(void *block) {
    std::free(block);
}

}  // namespace corvex::mem
