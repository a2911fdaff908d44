/*
 * Backs the codec's allocator with malloc and free while counting attempts and live blocks, so
 * that one chosen request returns null without reaching malloc.
 */
#include "test_memory.h"

#include <cstdlib>

#include "memory.h"

namespace corvex {
namespace {

size_t attempts = 0;
size_t failing = 0;
long live = 0;

bool this_one_fails() {
    // The count rises before it is compared, so 0 matches no attempt.
    return ++attempts == failing;
}

void *counted(void *block) {
    if (block != nullptr) ++live;
    return block;
}

}  // namespace

namespace testing {

void fail_allocation(size_t n) {
    attempts = 0;
    failing = n;
}

size_t allocations() {
    return attempts;
}

long live_blocks() {
    return live;
}

}  // namespace testing

namespace mem {

void *alloc(size_t size) {
    return this_one_fails() ? nullptr : counted(std::malloc(size));
}

void release(void *block) {
    if (block == nullptr) return;
    --live;
    std::free(block);
}

}  // namespace mem
}  // namespace corvex
