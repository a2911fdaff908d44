// Which Multi-AP profile's rules a message satisfies, and the rules it breaks, in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvex::json {

// Which rules there are for a message type: the Multi-AP profiles' (its row of the table),
// the 1905.1 rules of a base message that the profiles add nothing to, or none.
enum class CmduRules : uint8_t { none, profiles, ieee1905 };
CmduRules rules_of(uint16_t type);

// The listed TLVs of a message of a base type against its 1905.1 rules; the lines of the
// rules they break are appended to `broken`.
bool check_1905(uint16_t type, const std::vector<const uint8_t *> &tlvs, std::string &broken);

// The listed TLVs of a message of `type` against the rules of `profile` (1 or 2; 0 for the
// 1905.1 rules): true when they satisfy them. `broken` gets one line per rule they break.
bool check_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t profile,
                   std::string &broken);

// The profile (1 when both are satisfied) and the WSC form, as the codec detects them; on
// failure `broken` holds the broken rules of both profiles.
bool detect_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t &profile,
                    uint8_t &mode, std::string &broken);

// Every verdict at once from one tally of the TLVs: both profiles' as check_profile gives
// them, the 1905.1 rules' where the type has them, the WSC form as detect_profile finds it.
// The broken rules' lines are appended to `lines` in that order, each verdict's ending at
// ends[i] (profile 1, profile 2, 1905.1).
struct Judgement {
    CmduRules rules = CmduRules::none;
    bool kept[3] = {false, false, false};
    uint8_t wsc_form = 0xFF;
    size_t ends[3] = {0, 0, 0};
};
void judge(uint16_t type, const std::vector<const uint8_t *> &tlvs, Judgement &judgement,
           std::string &lines);

}  // namespace corvex::json
