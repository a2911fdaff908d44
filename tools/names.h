// Names of TLV and message types as the tool shows them, from the JSON library's lookups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvex::tool {

// The type's constant name, or null for a type the library does not name.
const char *tlv_name(uint8_t type);
// "MAP_TLV_AP_METRICS (0x94)" or "unknown 0x02".
const std::string &tlv_label(uint8_t type);
// The constant name of a message type, or null for a type the library does not name.
const char *message_name(uint16_t type);
// "CMDU_TYPE_TOPOLOGY_QUERY (0x0002)" or "unknown 0x0004", appended or made.
void append_message_label(std::string &out, uint16_t type);
std::string message_label(uint16_t type);
// A TLV type as a user writes it: 0x94, 148 or MAP_TLV_AP_METRICS, the name in any case.
std::optional<uint8_t> parse_tlv_type(std::string_view text);
// A message type likewise: 0x8001, 32769 or CMDU_AP_CAPABILITY_QUERY.
std::optional<uint16_t> parse_message_type(std::string_view text);

}  // namespace corvex::tool
