// Blocks of megabytes that the analysis fills from start to end (the message log, the
// reports) cost the kernel a page fault for every 4 KiB first touched, which takes longer
// than the writing itself. Asked for, the kernel backs such a block with huge pages where it
// has them: a few faults in place of thousands. Memory works the same when it does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace corvex::analysis {

// `size` bytes for std::free, in huge pages where the block is big enough to gain from
// them; null when memory ran out.
void *allocate_huge(size_t size);
// The whole huge pages within [start, start + size) are backed by them if the kernel can.
// Call it before the block is first written.
void prefer_huge_pages(void *start, size_t size);

// For a container that takes its room at once, as the log does.
template <class T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U>
    explicit HugePageAllocator(const HugePageAllocator<U> &) {}
    // Out of memory it ends the program, as the standard allocator does where the library
    // is built without exceptions.
    T *allocate(size_t n) {
        void *block = n > SIZE_MAX / sizeof(T) ? nullptr : allocate_huge(n * sizeof(T));
        if (block == nullptr) std::abort();
        return static_cast<T *>(block);
    }
    void deallocate(T *block, size_t) { std::free(block); }
    bool operator==(const HugePageAllocator &) const { return true; }
};

}  // namespace corvex::analysis
