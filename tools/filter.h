// Which messages the tool shows: those that pass every filter asked for, a filter of several
// values passing a message that matches any one of them.
#pragma once

#include <cstdint>
#include <vector>

#include "inspection.h"
#include "message.h"

namespace corvex::tool {

struct MessageFilter {
    bool failed_only = false;               // only messages with a verdict other than clean
    std::vector<uint8_t> tlv_types{};       // only messages carrying one of these TLV types
    std::vector<uint16_t> message_types{};  // only messages of one of these types
    std::vector<Mac> macs{};  // only messages from, to or naming one of these in a field

    bool keeps(const Inspection &inspection) const;
};

}  // namespace corvex::tool
