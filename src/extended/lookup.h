// What the layers above the core know of the types beyond it: a TLV type's name and
// formats, a message type's name. Every lookup is silent.
#pragma once

#include <cstdint>
#include <span>

#include "json/formats.h"
#include "json/type_names.h"
#include "tlv_format.h"

namespace corvex::extended {

struct TlvType {
    const char *name = nullptr;  // all three null for a type beyond both sets
    const TlvFormat *format = nullptr;
    const json::JsonFormat *json = nullptr;
};

const TlvType &tlv_type(uint8_t type);

// The message types beyond the core's, with their constant names
// ("CMDU_TYPE_TOPOLOGY_DISCOVERY"); the JSON library's name lookups take them from here.
std::span<const json::TypeName> cmdu_names();

}  // namespace corvex::extended
