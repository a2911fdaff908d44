/*
 * Maps a TLV type to a fixed explanation of how its layout differs here, going by the type alone
 * and not the TLV's bytes. The strings are literals, so callers may keep the pointers and must not
 * free them.
 */
#include "divergences.h"

namespace corvex::tool {

const char *layout_divergence(uint8_t tlv_type) {
    switch (tlv_type) {
        case 0x91:
            return "this codec reads a length byte in front of the frame body, which the standard "
                   "layout does not have: a standard peer's frame body is cut or refused";
        case 0x9A:
            return "this codec reads the count as a number of bytes, the standard layout as a "
                   "number of elements: a standard peer's report is cut or refused";
        case 0x9C:
            return "this codec sends the target BSSID when the status is not 0, the standard "
                   "layout when it is 0: a standard peer's report encodes differently";
        default:
            return nullptr;
    }
}

}  // namespace corvex::tool
