// A message's C view copied into one block: its header, then every part it points to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corvex/capture.h"

namespace corvex::capture {

// The size of the block of `m`; when it is at most `capacity`, the block is written to `out`.
size_t copy_block(const corvex_capture_message &m, uint8_t *out, size_t capacity);

}  // namespace corvex::capture
