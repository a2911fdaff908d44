// Private to the CMDU layer: the validator table, one row per CMDU type the library knows,
// and the lookups on it. The table alone decides which CMDU types exist; names,
// validation and assembly all rest on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "map2.h"

namespace corvex {

// Builds the count rules as compile-time constants and offers the lookups that read them. Small
// helpers make single rules, and row and the WSC form builder copy them into fixed arrays padded
// with end markers, which rule_in and RuleSet scan up to the first marker. A row's position is
// also its index: get_map_cmdu_index hands it out, and the tally lookups and row_rules take it
// back, so the three must agree on one order. The count below must match the rows written: one row
// too many does not compile, and a zeroed spare row repeats type 0 in its lists, which fails the
// static_assert on well_formed.
inline constexpr size_t kCmduTypes = 44;
// Room for the longest list with some to spare: the AP capability report has nine profile-2 rules,
// which leaves six slots for markers. RuleSet reserves twice this number, 30 entries, for two
// lists that share no type.
inline constexpr size_t kRuleSlots = 15;
// Because this value ends a list, TLV type 0xFF can never have a rule of its own; a row's closed
// lists therefore reject it wherever it occurs.
inline constexpr uint8_t kEndOfRules = 0xFF;

// One rule: how often a TLV type may occur (a TLIST_* value).
struct tlv_list {
    // Must not repeat within one list of a row, which table.cpp checks while compiling. A repeat
    // would be read in two ways: rule_in takes the first slot, while RuleSet lets the last one
    // overwrite the others.
    uint8_t tlv_type;
    // A rule code and not a number of TLVs. In a row it has to lie between TLIST_ZEROORMORE_TLVS
    // and TLIST_ONEORMORE_TLVS; the 0 of an end marker escapes that check because the check stops
    // at the marker.
    uint8_t count;
};

// The rules of each profile are listed up to an end marker (0xFF, 0), which also fills
// every slot after it.
struct cmdu_tlv_association {
    // Unique in the table, and limited to the top bit and the low six bits, since the direct index
    // in table.cpp is built from those. For example 0x8005 goes to slot 0x40 | 0x05 = 69, while
    // 0x0040 has a bit outside the index and could not be given a row without widening it.
    uint16_t cmdu_type;
    // Independent of the transmission type: the topology notification is relayed although it is
    // sent as reliable multicast. map_get_relay_bit answers false for a type without a row.
    bool relay;
    // At most TRANSMISSION_RELAYED_MULTICAST, checked while compiling. map_get_transmission_type
    // answers 0 for a type without a row, so that result alone does not prove the type is known.
    uint8_t transmission_type;
    // A closed list: a type it does not name must not occur, and an empty list therefore accepts
    // only a message without TLVs. RuleSet sorts a row's entries by type, so the slot order here
    // does not change the order of the findings.
    tlv_list profile1[kRuleSlots];
    // Complete in itself, with nothing inherited from profile 1, so a shared rule has to be
    // written twice. In the topology query, one MAP_TLV_MULTIAP_PROFILE breaks the empty profile-1
    // list and satisfies this one, giving profile 2; without that TLV it is the other way round,
    // giving profile 1.
    tlv_list profile2[kRuleSlots];
};

namespace rows {

// Exactly one: the evaluator turns this into least 1 and span 0. A missing TLV gives 0 - 1, which
// wraps to 255 as a byte and exceeds the span, so absence is caught by the same comparison as a
// repeat.
constexpr tlv_list one(uint8_t type) {
    return {type, TLIST_ONE_TLV};
}
// Least 0 and span 1: counts 0 and 1 pass and 2 is broken.
constexpr tlv_list zero_or_one(uint8_t type) {
    return {type, TLIST_ZEROORONE_TLV};
}
// Least 0 and span 255, so no count breaks it. In a row it still matters, because naming the type
// is what permits it to occur.
constexpr tlv_list zero_or_more(uint8_t type) {
    return {type, TLIST_ZEROORMORE_TLVS};
}
// Least 1 and span 254: only a count of 0 is broken, by wrapping to 255.
constexpr tlv_list one_or_more(uint8_t type) {
    return {type, TLIST_ONEORMORE_TLVS};
}

// More rules than slots is not a constant expression, so such a row does not compile.
constexpr void fill(tlv_list (&slots)[kRuleSlots], std::initializer_list<tlv_list> rules) {
    // Shared by both loops, so that the padding starts exactly where the rules end.
    size_t i = 0;
    for (const tlv_list &rule : rules) slots[i++] = rule;
    // With two rules this marks slots 2 to 14. A list of exactly 15 rules gets no marker at all,
    // so a reader must stop at the end of the array as well as at a marker.
    for (; i < kRuleSlots; ++i) slots[i] = {kEndOfRules, 0};
}

// Copies the rules into the row it returns. The initializer lists refer to temporary arrays that
// end with the calling expression, so the row must not keep them.
constexpr cmdu_tlv_association row(uint16_t cmdu_type, bool relay, uint8_t transmission_type,
                                   std::initializer_list<tlv_list> profile1,
                                   std::initializer_list<tlv_list> profile2) {
    // The lists start zeroed, and a zeroed slot is a rule for type 0 and not an end marker. Both
    // need fill before the row can be read, even when the profile has no rules.
    cmdu_tlv_association r{cmdu_type, relay, transmission_type, {}, {}};
    fill(r.profile1, profile1);
    fill(r.profile2, profile2);
    return r;
}

// Names for the bare bool argument of row, so that a row can be read without looking up the
// parameter order.
constexpr bool kRelayed = true;
constexpr bool kNotRelayed = false;

}  // namespace rows

// Row order is the order of every lookup and of the table walk.
inline constexpr std::array<cmdu_tlv_association, kCmduTypes> CMDU_VALIDATOR_TEMPLATE = [] {
    using namespace rows;
    constexpr uint8_t unicast = TRANSMISSION_UNICAST;
    // Positions follow the order written here and may change when a row is inserted, since
    // table.cpp derives its index from this array. A row with two empty lists accepts a message
    // without TLVs under both profiles, which detection reports as profile 1; a single TLV breaks
    // both.
    return std::array<cmdu_tlv_association, kCmduTypes>{
        row(CMDU_TYPE_TOPOLOGY_NOTIFICATION, kRelayed, TRANSMISSION_RELIABLE_MULTICAST,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), zero_or_one(MAP_TLV_CLIENT_ASSOCIATION_EVENT)},
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), zero_or_one(MAP_TLV_CLIENT_ASSOCIATION_EVENT)}),
        row(CMDU_TYPE_TOPOLOGY_QUERY, kNotRelayed, unicast,  //
            {}, {one(MAP_TLV_MULTIAP_PROFILE)}),
        row(CMDU_TYPE_TOPOLOGY_RESPONSE, kNotRelayed, unicast,
            {one(TLV_TYPE_DEVICE_INFORMATION_TYPE),
             zero_or_more(TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES),
             zero_or_more(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST),
             zero_or_more(TLV_TYPE_NEIGHBOR_DEVICE_LIST), zero_or_one(MAP_TLV_SUPPORTED_SERVICE),
             one(MAP_TLV_AP_OPERATIONAL_BSS), zero_or_one(MAP_TLV_ASSOCIATED_CLIENTS)},
            {one(TLV_TYPE_DEVICE_INFORMATION_TYPE),
             zero_or_more(TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES),
             zero_or_more(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST),
             zero_or_more(TLV_TYPE_NEIGHBOR_DEVICE_LIST), zero_or_one(MAP_TLV_SUPPORTED_SERVICE),
             one(MAP_TLV_AP_OPERATIONAL_BSS), zero_or_one(MAP_TLV_ASSOCIATED_CLIENTS),
             one(MAP_TLV_MULTIAP_PROFILE)}),
        row(CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH, kRelayed, TRANSMISSION_RELAYED_MULTICAST,
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_SEARCHED_ROLE),
             one(TLV_TYPE_AUTOCONFIG_FREQ_BAND), zero_or_one(MAP_TLV_SUPPORTED_SERVICE),
             zero_or_one(MAP_TLV_SEARCHED_SERVICE)},
            {one(TLV_TYPE_AL_MAC_ADDRESS_TYPE), one(TLV_TYPE_SEARCHED_ROLE),
             one(TLV_TYPE_AUTOCONFIG_FREQ_BAND), zero_or_one(MAP_TLV_SUPPORTED_SERVICE),
             zero_or_one(MAP_TLV_SEARCHED_SERVICE), one(MAP_TLV_MULTIAP_PROFILE)}),
        row(CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE, kNotRelayed, unicast,
            {one(TLV_TYPE_SUPPORTED_ROLE), one(TLV_TYPE_SUPPORTED_FREQ_BAND),
             zero_or_one(MAP_TLV_SUPPORTED_SERVICE)},
            {one(TLV_TYPE_SUPPORTED_ROLE), one(TLV_TYPE_SUPPORTED_FREQ_BAND),
             zero_or_one(MAP_TLV_SUPPORTED_SERVICE), one(MAP_TLV_MULTIAP_PROFILE)}),
        // Judged by the rules of its forms (WSC_FORMS below); these lists only serve
        // detection, for a message of neither form.
        row(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, kNotRelayed, unicast, {}, {}),
        row(CMDU_1905_ACK, kNotRelayed, unicast,  //
            {zero_or_more(MAP_TLV_ERROR_CODE)}, {zero_or_more(MAP_TLV_ERROR_CODE)}),
        row(CMDU_AP_CAPABILITY_QUERY, kNotRelayed, unicast, {}, {}),
        row(CMDU_AP_CAPABILITY_REPORT, kNotRelayed, unicast,
            {one(MAP_TLV_AP_CAPABILITY), one_or_more(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES),
             zero_or_more(MAP_TLV_AP_HT_CAPABILITIES), zero_or_more(MAP_TLV_AP_VHT_CAPABILITIES),
             zero_or_more(MAP_TLV_AP_HE_CAPABILITIES)},
            {one(MAP_TLV_AP_CAPABILITY), one_or_more(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES),
             zero_or_more(MAP_TLV_AP_HT_CAPABILITIES), zero_or_more(MAP_TLV_AP_VHT_CAPABILITIES),
             zero_or_more(MAP_TLV_AP_HE_CAPABILITIES), one(MAP_TLV_CHANNEL_SCAN_CAPABILITY),
             one(MAP_TLV_CAC_CAPABILITY), one(MAP_TLV_PROFILE2_AP_CAPABILITY),
             one(MAP_TLV_METRIC_COLLECTION_INTERVAL)}),
        row(CMDU_POLICY_CONFIG_REQ, kNotRelayed, unicast,
            {zero_or_one(MAP_TLV_STEERING_POLICY), zero_or_one(MAP_TLV_METRIC_REPORTING_POLICY)},
            {zero_or_one(MAP_TLV_STEERING_POLICY), zero_or_one(MAP_TLV_METRIC_REPORTING_POLICY),
             zero_or_one(MAP_TLV_DEFAULT_8021Q_SETTINGS),
             zero_or_one(MAP_TLV_TRAFFIC_SEPARATION_POLICY),
             zero_or_one(MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY),
             zero_or_one(MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY),
             zero_or_more(MAP_TLV_BACKHAUL_BSS_CONFIG)}),
        row(CMDU_CHANNEL_PREFERENCE_QUERY, kNotRelayed, unicast, {}, {}),
        row(CMDU_CHANNEL_PREFERENCE_REPORT, kNotRelayed, unicast,
            {zero_or_more(MAP_TLV_CHANNEL_PREFERENCE),
             zero_or_more(MAP_TLV_RADIO_OPERATION_RESTRICTION)},
            {zero_or_more(MAP_TLV_CHANNEL_PREFERENCE),
             zero_or_more(MAP_TLV_RADIO_OPERATION_RESTRICTION),
             zero_or_one(MAP_TLV_CAC_COMPLETION_REPORT), one(MAP_TLV_CAC_STATUS_REPORT)}),
        row(CMDU_CHANNEL_SELECTION_REQ, kNotRelayed, unicast,
            {zero_or_more(MAP_TLV_CHANNEL_PREFERENCE), zero_or_more(MAP_TLV_TRANSMIT_POWER_LIMIT)},
            {zero_or_more(MAP_TLV_CHANNEL_PREFERENCE), zero_or_more(MAP_TLV_TRANSMIT_POWER_LIMIT)}),
        row(CMDU_CHANNEL_SELECTION_RESPONSE, kNotRelayed, unicast,
            {one_or_more(MAP_TLV_CHANNEL_SELECTION_RESPONSE)},
            {one_or_more(MAP_TLV_CHANNEL_SELECTION_RESPONSE)}),
        row(CMDU_OPERATING_CHANNEL_REPORT, kNotRelayed, unicast,
            {one_or_more(MAP_TLV_OPERATING_CHANNEL_REPORT)},
            {one_or_more(MAP_TLV_OPERATING_CHANNEL_REPORT)}),
        row(CMDU_CLIENT_CAPABILITY_QUERY, kNotRelayed, unicast,  //
            {one(MAP_TLV_CLIENT_INFO)}, {one(MAP_TLV_CLIENT_INFO)}),
        row(CMDU_CLIENT_CAPABILITY_REPORT, kNotRelayed, unicast,
            {one(MAP_TLV_CLIENT_INFO), one(MAP_TLV_CLIENT_CAPABILITY_REPORT),
             zero_or_one(MAP_TLV_ERROR_CODE)},
            {one(MAP_TLV_CLIENT_INFO), one(MAP_TLV_CLIENT_CAPABILITY_REPORT),
             zero_or_one(MAP_TLV_ERROR_CODE)}),
        row(CMDU_AP_METRICS_QUERY, kNotRelayed, unicast,  //
            {one(MAP_TLV_AP_METRIC_QUERY)},
            {one(MAP_TLV_AP_METRIC_QUERY), zero_or_more(MAP_TLV_AP_RADIO_IDENTIFIER)}),
        row(CMDU_AP_METRICS_RESPONSE, kNotRelayed, unicast,
            {one_or_more(MAP_TLV_AP_METRICS), zero_or_more(MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS),
             zero_or_more(MAP_TLV_ASSOCIATED_STA_LINK_METRICS)},
            {one_or_more(MAP_TLV_AP_METRICS), zero_or_more(MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS),
             zero_or_more(MAP_TLV_ASSOCIATED_STA_LINK_METRICS),
             one_or_more(MAP_TLV_AP_EXTENDED_METRICS), zero_or_more(MAP_TLV_RADIO_METRICS),
             zero_or_more(MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS)}),
        row(CMDU_ASSOC_STA_LINK_METRICS_QUERY, kNotRelayed, unicast, {one(MAP_TLV_STA_MAC_ADDRESS)},
            {one(MAP_TLV_STA_MAC_ADDRESS)}),
        row(CMDU_ASSOC_STA_LINK_METRICS_RESPONSE, kNotRelayed, unicast,
            {one_or_more(MAP_TLV_ASSOCIATED_STA_LINK_METRICS), zero_or_one(MAP_TLV_ERROR_CODE)},
            {one_or_more(MAP_TLV_ASSOCIATED_STA_LINK_METRICS), zero_or_one(MAP_TLV_ERROR_CODE),
             one_or_more(MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS)}),
        row(CMDU_UNASSOC_STA_LINK_METRIC_QUERY, kNotRelayed, unicast,
            {one(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY)},
            {one(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY)}),
        row(CMDU_UNASSOC_STA_LINK_METRIC_RESPONSE, kNotRelayed, unicast,
            {one(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE)},
            {one(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE)}),
        row(CMDU_BEACON_METRICS_QUERY, kNotRelayed, unicast, {one(MAP_TLV_BEACON_METRICS_QUERY)},
            {one(MAP_TLV_BEACON_METRICS_QUERY)}),
        row(CMDU_BEACON_METRICS_RESPONSE, kNotRelayed, unicast,
            {one(MAP_TLV_BEACON_METRICS_RESPONSE)}, {one(MAP_TLV_BEACON_METRICS_RESPONSE)}),
        row(CMDU_COMBINED_INFRA_METRICS, kNotRelayed, unicast,
            {one_or_more(MAP_TLV_AP_METRICS), zero_or_more(TLV_TYPE_TRANSMITTER_LINK_METRIC),
             zero_or_more(TLV_TYPE_RECEIVER_LINK_METRIC)},
            {one_or_more(MAP_TLV_AP_METRICS), zero_or_more(TLV_TYPE_TRANSMITTER_LINK_METRIC),
             zero_or_more(TLV_TYPE_RECEIVER_LINK_METRIC)}),
        row(CMDU_CLIENT_STEERING_REQUEST, kNotRelayed, unicast,  //
            {one(MAP_TLV_STEERING_REQUEST)},
            {zero_or_one(MAP_TLV_STEERING_REQUEST), zero_or_one(MAP_TLV_PROFILE2_STEERING_REQ)}),
        row(CMDU_CLIENT_STEERING_BTM_REPORT, kNotRelayed, unicast,
            {one(MAP_TLV_STEERING_BTM_REPORT)}, {one(MAP_TLV_STEERING_BTM_REPORT)}),
        row(CMDU_CLIENT_ASSOC_CONTROL_REQUEST, kNotRelayed, unicast,
            {one_or_more(MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST)},
            {one_or_more(MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST)}),
        row(CMDU_STEERING_COMPLETED, kNotRelayed, unicast, {}, {}),
        row(CMDU_HIGHER_LAYER_DATA, kNotRelayed, unicast,  //
            {one(MAP_TLV_HIGHER_LAYER_DATA)}, {one(MAP_TLV_HIGHER_LAYER_DATA)}),
        row(CMDU_BACKHAUL_STEER_REQUEST, kNotRelayed, unicast,
            {one(MAP_TLV_BACKHAUL_STEERING_REQUEST)}, {one(MAP_TLV_BACKHAUL_STEERING_REQUEST)}),
        row(CMDU_BACKHAUL_STEER_RESPONSE, kNotRelayed, unicast,
            {one(MAP_TLV_BACKHAUL_STEERING_RESPONSE), zero_or_one(MAP_TLV_ERROR_CODE)},
            {one(MAP_TLV_BACKHAUL_STEERING_RESPONSE), zero_or_one(MAP_TLV_ERROR_CODE)}),
        row(CMDU_CHANNEL_SCAN_REQUEST, kNotRelayed, unicast,  //
            {}, {one(MAP_TLV_CHANNEL_SCAN_REQ)}),
        row(CMDU_CHANNEL_SCAN_REPORT, kNotRelayed, unicast,  //
            {}, {one(MAP_TLV_TIMESTAMP), one_or_more(MAP_TLV_CHANNEL_SCAN_RES)}),
        row(CMDU_CAC_REQUEST, kNotRelayed, unicast, {}, {one(MAP_TLV_CAC_REQ)}),
        row(CMDU_CAC_TERMINATION, kNotRelayed, unicast, {}, {one(MAP_TLV_CAC_TERMINATION)}),
        row(CMDU_CLIENT_DISASSOCIATION_STATS, kNotRelayed, unicast, {},
            {one(MAP_TLV_STA_MAC_ADDRESS), one(MAP_TLV_REASON_CODE),
             one(MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS)}),
        row(CMDU_ERROR_RESPONSE, kNotRelayed, unicast,  //
            {}, {one_or_more(MAP_TLV_PROFILE2_ERR_CODE)}),
        row(CMDU_ASSOCIATION_STATUS_NOTIFICATION, kRelayed, TRANSMISSION_RELIABLE_MULTICAST,  //
            {}, {one(MAP_TLV_ASSOCIATION_STATUS_NOTIF)}),
        row(CMDU_TUNNELED, kNotRelayed, unicast, {},
            {one(MAP_TLV_SOURCE_INFO), one(MAP_TLV_TUNNELED_MSG_TYPE),
             one_or_more(MAP_TLV_TUNNELED)}),
        row(CMDU_BACKHAUL_STA_CAPABILITY_QUERY, kNotRelayed, unicast, {}, {}),
        row(CMDU_BACKHAUL_STA_CAPABILITY_REPORT, kNotRelayed, unicast,  //
            {}, {zero_or_more(MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY)}),
        row(CMDU_FAILED_CONNECTION, kNotRelayed, unicast, {},
            {one(MAP_TLV_STA_MAC_ADDRESS), one(MAP_TLV_STATUS_CODE),
             zero_or_one(MAP_TLV_REASON_CODE)}),
    };
}();

// The two forms of the WSC message, which its row's empty lists do not describe: the
// agent's (M1, index 0) and the controller's (M2, index 1). A form names only what it
// needs: other types may come as well. The profile-2 list repeats the profile-1 rules
// first, in the same order, as the rows do.
struct wsc_form_association {
    // Read as an open list, and unlike a row's it is not sorted: broken rules are reported in the
    // order written here.
    tlv_list profile1[kRuleSlots];
    // Types named here and not in profile1 are what RuleSet collects as profile2_only. Detection
    // reports profile 2 only if these rules hold and one of those types occurs.
    tlv_list profile2[kRuleSlots];
};

// The checks in table.cpp cover the rows but not these lists, so unique types and valid rules have
// to be kept by hand here.
inline constexpr std::array<wsc_form_association, 2> WSC_FORMS = [] {
    using namespace rows;
    // Does for a form what row does for a table row, without the CMDU type, relay flag and
    // transmission type, which stay in the WSC row.
    const auto form = [](std::initializer_list<tlv_list> profile1,
                         std::initializer_list<tlv_list> profile2) {
        wsc_form_association f{};
        fill(f.profile1, profile1);
        fill(f.profile2, profile2);
        return f;
    };
    // The order must match WscForm, whose values index the findings and become the detected mode.
    // The controller's profile-2 additions are all optional, so its rules alone cannot tell the
    // profiles apart: one radio identifier and three WSC TLVs satisfy both lists and count as
    // profile 1, and one added MAP_TLV_TRAFFIC_SEPARATION_POLICY makes it profile 2.
    return std::array<wsc_form_association, 2>{
        form({one(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES), one(TLV_TYPE_WSC)},
             {one(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES), one(TLV_TYPE_WSC),
              one(MAP_TLV_PROFILE2_AP_CAPABILITY), one(MAP_TLV_AP_RADIO_ADV_CAPABILITY)}),
        form({one(MAP_TLV_AP_RADIO_IDENTIFIER), one_or_more(TLV_TYPE_WSC)},
             {one(MAP_TLV_AP_RADIO_IDENTIFIER), one_or_more(TLV_TYPE_WSC),
              zero_or_one(MAP_TLV_DEFAULT_8021Q_SETTINGS),
              zero_or_one(MAP_TLV_TRAFFIC_SEPARATION_POLICY)}),
    };
}();

// The rule of a TLV type in one list: the first slot naming the type, up to the end
// marker; TLIST_INVALID when none does.
constexpr uint8_t rule_in(const tlv_list (&list)[kRuleSlots], uint8_t tlv_type) {
    for (const tlv_list &slot : list) {
        // Has to come before the comparison: asked for type 0xFF, the loop would otherwise match
        // the marker and return its count of 0 as if it were a rule.
        if (slot.tlv_type == kEndOfRules) break;
        if (slot.tlv_type == tlv_type) return slot.count;
    }
    // Reached after a marker or after a full list without one. For a row this means the type is
    // forbidden; for a WSC form it only means the form says nothing about it.
    return TLIST_INVALID;
}

// Row index 0 to 43, or -1 when the library does not know the type.
int8_t get_map_cmdu_index(uint16_t cmdu_type);

// A count rule of the row's profile-1 (profile-2) list, or TLIST_INVALID. cmdu_index must
// come from get_map_cmdu_index.
uint8_t get_tlv_tally_profile1(uint8_t cmdu_index, uint8_t tlv_type);
// An index of 44 or more yields TLIST_INVALID for every type. That includes a -1 from
// get_map_cmdu_index passed on unchecked, which becomes 255 here.
uint8_t get_tlv_tally_profile2(uint8_t cmdu_index, uint8_t tlv_type);

// The constant name of the type of row `cmdu_index` (0 to kCmduTypes - 1), as the public
// header spells it.
const char *cmdu_type_name_at(size_t cmdu_index);

// Returns a string literal, which the caller must not free; a value outside the three known ones
// gives "Unknown", never null.
const char *get_cmdu_transmission_string(uint8_t transmission_type);
// Takes a TLIST_* rule and not a number of occurrences. It also returns a literal, with "Invalid"
// for any value that is not a known rule.
const char *get_tlv_count_string(uint8_t count);

}  // namespace corvex
