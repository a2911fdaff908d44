// What the layers above the core know of the types beyond it: a TLV type's name and
// formats, a message type's name. Every lookup is silent.
#pragma once

#include <cstdint>
#include <string_view>

#include "json/formats.h"
#include "tlv_format.h"

namespace corvex::extended {

struct TlvType {
    const char *name = nullptr;  // all three null for a type beyond both sets
    const TlvFormat *format = nullptr;
    const json::JsonFormat *json = nullptr;
};

const TlvType &tlv_type(uint8_t type);

// The constant name of a message type beyond the core's ("CMDU_TYPE_TOPOLOGY_DISCOVERY"),
// or null.
const char *cmdu_name(uint16_t type);
// The message type beyond the core's that a constant name stands for.
bool cmdu_type(std::string_view name, uint16_t &type);

}  // namespace corvex::extended
