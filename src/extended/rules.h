// The 1905.1 rules of the base messages that the Multi-AP table has no row for: which TLVs
// each carries and how often, in the table's row form (src/cmdu/table.h). The lists are
// closed, as the table's are: a type a list does not name must not occur.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cmdu/table.h"
#include "extended/codes.h"

namespace corvex::extended {

struct BaseRow {
    uint16_t cmdu_type;
    tlv_list rules[kRuleSlots];
};

inline constexpr size_t kBaseRows = 13;

inline constexpr std::array<BaseRow, kBaseRows> kBaseRules = [] {
    using namespace rows;
    const auto row = [](uint16_t type, std::initializer_list<tlv_list> rules) {
        BaseRow r{type, {}};
        fill(r.rules, rules);
        return r;
    };
    return std::array<BaseRow, kBaseRows>{
        row(CMDU_TYPE_TOPOLOGY_DISCOVERY,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_MAC_ADDRESS_TYPE)}),
        // Whether other TLVs may come with the vendor's is not settled; none are listed.
        row(CMDU_TYPE_VENDOR_SPECIFIC, {one(TLV_TYPE_VENDOR_SPECIFIC)}),
        row(CMDU_TYPE_LINK_METRIC_QUERY, {one(TLV_TYPE_LINK_METRIC_QUERY)}),
        // Metrics for each neighbour asked for, or the result code when it was no neighbour:
        // the counts cannot say "one or the other", so both are allowed.
        row(CMDU_TYPE_LINK_METRIC_RESPONSE, {zero_or_more(TLV_TYPE_TRANSMITTER_LINK_METRIC),
                                             zero_or_more(TLV_TYPE_RECEIVER_LINK_METRIC),
                                             zero_or_one(TLV_TYPE_LINK_METRIC_RESULT_CODE)}),
        row(CMDU_TYPE_AP_AUTOCONFIGURATION_RENEW,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_SUPPORTED_ROLE),
             one(TLV_TYPE_SUPPORTED_FREQ_BAND)}),
        row(CMDU_TYPE_PUSH_BUTTON_EVENT_NOTIFICATION,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_PUSH_BUTTON_EVENT_NOTIFICATION),
             zero_or_one(TLV_TYPE_PUSH_BUTTON_GENERIC_PHY_EVENT_NOTIFICATION)}),
        row(CMDU_TYPE_PUSH_BUTTON_JOIN_NOTIFICATION,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_PUSH_BUTTON_JOIN_NOTIFICATION)}),
        row(CMDU_TYPE_HIGHER_LAYER_QUERY, {}),
        row(CMDU_TYPE_HIGHER_LAYER_RESPONSE,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_1905_PROFILE_VERSION),
             one(TLV_TYPE_DEVICE_IDENTIFICATION), zero_or_one(TLV_TYPE_CONTROL_URL),
             zero_or_one(TLV_TYPE_IPV4), zero_or_one(TLV_TYPE_IPV6)}),
        // The one TLV lists every interface; whether several may come is not settled.
        row(CMDU_TYPE_INTERFACE_POWER_CHANGE_REQUEST,
            {one(TLV_TYPE_INTERFACE_POWER_CHANGE_INFORMATION)}),
        row(CMDU_TYPE_INTERFACE_POWER_CHANGE_RESPONSE,
            {one(TLV_TYPE_INTERFACE_POWER_CHANGE_STATUS)}),
        row(CMDU_TYPE_GENERIC_PHY_QUERY, {}),
        row(CMDU_TYPE_GENERIC_PHY_RESPONSE, {one(TLV_TYPE_GENERIC_PHY_DEVICE_INFORMATION)}),
    };
}();

// Appends one broken rule's line, "HEAD: 0xTT NAME WANTED, seen N times" and a newline, as
// validation words it for the profiles and for 1905.1 alike; a null `name` is an unknown type.
void append_broken_rule(std::string &out, std::string_view head, uint8_t type, const char *name,
                        std::string_view wanted, unsigned count);

// The message type in four upper-case hexadecimal digits after "0x", as its lines give it.
void append_message_type(std::string &out, uint16_t type);

// The row of a message type, or null.
const BaseRow *base_row(uint16_t cmdu_type);

// The listed TLVs of a message (at most 255) against its row, judged by the count-rule
// evaluator: true when they keep it; `broken` is given one more line per rule they break ("1905.1:
// 0x02 TLV_TYPE_MAC_ADDRESS_TYPE wanted once, seen 0 times"). `name` gives a TLV type's
// name for the lines.
bool check_base(const BaseRow &row, const std::vector<const uint8_t *> &tlvs,
                const char *(*name)(uint8_t), std::string &broken);

}  // namespace corvex::extended
