// What the codec makes of a message: a verdict for every TLV and for each profile's rules,
// all taken from the JSON library's collected reports, so nothing reaches standard error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "corvex/json.h"
#include "message.h"

namespace corvex::tool {

struct TlvInspection {
    std::span<const uint8_t> wire;  // header and value, within the message's bytes
    corvex_tlv_verdict verdict = CORVEX_TLV_SAME;
    size_t differs_at = 0;           // with CORVEX_TLV_DIFFERS
    std::string reason;              // why it is not the same, where the codec knows
    const char *divergence = nullptr;  // a layout known to differ from the standard's

    uint8_t type() const { return wire[0]; }
    size_t length() const { return wire.size() - 3; }
};

struct ProfileInspection {
    bool satisfied = false;
    std::vector<std::string> broken;  // the rules it breaks, in the library's words
};

struct Inspection {
    const Message *message = nullptr;
    std::vector<DeliveryNote> delivery;  // how the message came
    bool known_type = false;
    std::string unknown_type;          // the library's word on a type it has no rules for
    ProfileInspection profiles[2];     // profile 1, profile 2
    uint8_t wsc_form = 0xFF;           // 0 agent, 1 controller, for the WSC message
    std::vector<TlvInspection> tlvs;

    bool clean() const;
    // Every reason the message is not clean, phrased for counting: no packet numbers.
    std::vector<std::string> failures() const;
    bool carries(uint8_t tlv_type) const;
};

Inspection inspect(const Message &message);

// "does not decode: Empty tlv", "re-encodes to the same bytes", ...
std::string verdict_text(const TlvInspection &tlv);
// The verdict as a JSON word: same, differs, unencodable, undecodable.
const char *verdict_word(corvex_tlv_verdict verdict);

}  // namespace corvex::tool
