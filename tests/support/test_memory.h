// Control over the codec's allocator in the test build: count what is allocated and live,
// and make a chosen allocation fail.
#pragma once

#include <cstddef>

namespace corvex::testing {

// From now on, the n-th allocation (1 = the next one) fails; 0 lets every one succeed.
void fail_allocation(size_t n);

// Allocations made since the last fail_allocation call, failed ones included.
size_t allocations();

// Blocks allocated by the codec and not yet released.
long live_blocks();

}  // namespace corvex::testing
