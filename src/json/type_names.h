// The names of TLV and message types, both ways, as the JSON carries them ("tlv_name",
// "message_name"). They come from sets of names, each one list written once: the core's,
// and beside it any set that a layer above the core adds (see type_names.cpp). The
// lookups say nothing and refuse nothing; a name is matched exactly as written.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvex::json {

struct TypeName {
    uint16_t code;
    const char *name;
};

// The type's constant name, or null for a type no set names.
const char *tlv_name(uint8_t type);
const char *message_name(uint16_t type);

// The type a name stands for; false, leaving `type` alone, for any other text.
bool tlv_type_of(std::string_view name, uint8_t &type);
bool message_type_of(std::string_view name, uint16_t &type);

}  // namespace corvex::json
