// Which Multi-AP profile's rules a message satisfies, and the rules it breaks, in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvex::json {

// The listed TLVs of a message of `type` against the rules of `profile` (1 or 2): true
// when they satisfy them. `broken` gets one line per rule they break.
bool check_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t profile,
                   std::string &broken);

// The profile (1 when both are satisfied) and the WSC form, as the codec detects them; on
// failure `broken` holds the broken rules of both profiles.
bool detect_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t &profile,
                    uint8_t &mode, std::string &broken);

}  // namespace corvex::json
