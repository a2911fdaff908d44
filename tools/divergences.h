// The TLV layouts that this codec knowingly reads or writes otherwise than the published
// standard, so that a standard peer's TLV of these types is not taken for a broken one.
#pragma once

#include <cstdint>

namespace corvex::tool {

// What a standard peer's TLV of this type becomes here, or null for every other type.
const char *layout_divergence(uint8_t tlv_type);

}  // namespace corvex::tool
