// What the codec core tells the library's other layers of the supported types.
#pragma once

#include <cstdint>

#include "tlv_format.h"

namespace corvex {

// The format of a supported type, or null.
const TlvFormat *format_for(uint8_t type);

// The constant name of a supported type ("TLV_TYPE_WSC"), or null; reports nothing.
const char *tlv_type_name(uint8_t type);

}  // namespace corvex
