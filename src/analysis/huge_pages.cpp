#include "analysis/huge_pages.h"

#include <sys/mman.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>

namespace corvex::analysis {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this a block would gain little and could take a huge page for a few small ones.
constexpr size_t kWorthIt = 2 * kHugePage;

}  // namespace

void *allocate_huge(size_t size) {
    if (size < kWorthIt) return std::malloc(size == 0 ? 1 : size);
    // Aligned, so that no part of the block but its tail is left to small pages. The C
    // library maps a huge page more for that, which is never touched.
    void *block = nullptr;
    if (posix_memalign(&block, kHugePage, size) != 0) return nullptr;
    prefer_huge_pages(block, size);
    return block;
}

void prefer_huge_pages(void *start, size_t size) {
#ifdef MADV_HUGEPAGE
    if (size < kWorthIt) return;
    const auto from = reinterpret_cast<uintptr_t>(start);
    const uintptr_t first = (from + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    const uintptr_t end = (from + size) & ~uintptr_t{kHugePage - 1};
    if (end <= first) return;
    // Refused where the kernel has no huge pages: the block is then paged as usual.
    madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

}  // namespace corvex::analysis
