#include "analysis/huge_pages.h"

#include <sys/mman.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>

namespace corvex::analysis {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this a block would gain little, and would take a whole huge page for a few small ones.
constexpr size_t kWorthIt = kHugePage;

}  // namespace

void *allocate_huge(size_t size) {
    if (size < kWorthIt) return std::malloc(size == 0 ? 1 : size);
    // Aligned and rounded up to whole huge pages, so that no part of the block is left to
    // small pages. The C library maps a huge page more for the alignment, never touched.
    if (size > SIZE_MAX - kHugePage) return nullptr;
    const size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    void *block = nullptr;
    if (posix_memalign(&block, kHugePage, rounded) != 0) return nullptr;
    prefer_huge_pages(block, rounded);
    return block;
}

void prefer_huge_pages(void *start, size_t size) {
#ifdef MADV_HUGEPAGE
    if (size < kWorthIt) return;
    // Counted from the block, so that the range stays a pointer into it.
    const size_t lead = (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
    if (size < lead + kHugePage) return;
    const size_t whole = (size - lead) & ~(kHugePage - 1);
    // Refused where the kernel has no huge pages: the block is then paged as usual.
    madvise(static_cast<char *>(start) + lead, whole, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

}  // namespace corvex::analysis
