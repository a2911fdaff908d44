// The codec's own allocator, which every other test replaces with a counting one: blocks
// come back zero-filled also where the heap hands out memory that was used before, and a
// size that overflows is refused. Under AddressSanitizer a block shorter than asked for,
// or fresh memory left as the sanitizer fills it, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "memory.h"

namespace corvex::mem {
namespace {

bool all_zero(const void *block, size_t bytes) {
    const auto *b = static_cast<const uint8_t *>(block);
    return std::all_of(b, b + bytes, [](uint8_t v) { return v == 0; });
}

TEST(RealAllocator, BlocksAreZeroFilledAndOverflowingSizesRefused) {
    struct Shape {
        size_t count;
        size_t size;
    };
    const Shape shapes[] = {{1, 1}, {1, 24}, {3, 40}, {255, 16}, {1, 4096}, {17, 1000}};
    for (const Shape &s : shapes) {
        SCOPED_TRACE(testing::Message() << s.count << " x " << s.size);
        const size_t bytes = s.count * s.size;
        // Dirty blocks of the same size go back to the heap first, so that the next ones
        // are likely to be made of them.
        for (int round = 0; round < 3; ++round) {
            void *dirty = alloc(bytes);
            ASSERT_NE(dirty, nullptr);
            std::memset(dirty, 0xA5, bytes);
            release(dirty);
            void *block = alloc_zeroed(s.count, s.size);
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(all_zero(block, bytes));
            std::memset(block, 0x5A, bytes);  // every byte is the caller's
            release(block);
        }
    }
    const size_t max = std::numeric_limits<size_t>::max();
    EXPECT_EQ(alloc_zeroed(max / 2 + 1, 2), nullptr);
    EXPECT_EQ(alloc_zeroed(max, max), nullptr);
    EXPECT_EQ(alloc_zeroed(2, max / 2 + 1), nullptr);
}

}  // namespace
}  // namespace corvex::mem
