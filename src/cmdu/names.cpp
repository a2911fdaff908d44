// The names of the CMDU types and which of them are responses.
#include <array>
#include <cstring>

#include "cmdu/table.h"
#include "map2.h"

namespace corvex {
namespace {

// One row per CMDU type. Lookups by code reach a row through its position, lookups by name through
// a scan.
struct CmduName {
    uint16_t code;
    const char *name;
    // Fixed for the type, whatever exchange a message belongs to. It is separate from the rules in
    // replies.h, which list CMDU_1905_ACK and the WSC message as replies while both are marked
    // kNotResponse here.
    bool response;  // answers a request
};

constexpr bool kResponse = true;
constexpr bool kNotResponse = false;

// The name is spelled once, as the constant of the public header.
#define CMDU(code, response)      \
    CmduName {                    \
        (code), #code, (response) \
    }

// Row order matters: entry_of uses a validator table index as a position here. A surplus row does
// not compile; a forgotten one leaves a zeroed row at the end, with code 0 and a null name.
constexpr std::array<CmduName, kCmduTypes> kNames = {
    CMDU(CMDU_TYPE_TOPOLOGY_NOTIFICATION, kNotResponse),
    CMDU(CMDU_TYPE_TOPOLOGY_QUERY, kNotResponse),
    CMDU(CMDU_TYPE_TOPOLOGY_RESPONSE, kResponse),
    CMDU(CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH, kNotResponse),
    CMDU(CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE, kResponse),
    CMDU(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, kNotResponse),
    CMDU(CMDU_1905_ACK, kNotResponse),
    CMDU(CMDU_AP_CAPABILITY_QUERY, kNotResponse),
    CMDU(CMDU_AP_CAPABILITY_REPORT, kResponse),
    CMDU(CMDU_POLICY_CONFIG_REQ, kNotResponse),
    CMDU(CMDU_CHANNEL_PREFERENCE_QUERY, kNotResponse),
    CMDU(CMDU_CHANNEL_PREFERENCE_REPORT, kResponse),
    CMDU(CMDU_CHANNEL_SELECTION_REQ, kNotResponse),
    CMDU(CMDU_CHANNEL_SELECTION_RESPONSE, kResponse),
    CMDU(CMDU_OPERATING_CHANNEL_REPORT, kResponse),
    CMDU(CMDU_CLIENT_CAPABILITY_QUERY, kNotResponse),
    CMDU(CMDU_CLIENT_CAPABILITY_REPORT, kResponse),
    CMDU(CMDU_AP_METRICS_QUERY, kNotResponse),
    CMDU(CMDU_AP_METRICS_RESPONSE, kResponse),
    CMDU(CMDU_ASSOC_STA_LINK_METRICS_QUERY, kNotResponse),
    CMDU(CMDU_ASSOC_STA_LINK_METRICS_RESPONSE, kResponse),
    CMDU(CMDU_UNASSOC_STA_LINK_METRIC_QUERY, kNotResponse),
    CMDU(CMDU_UNASSOC_STA_LINK_METRIC_RESPONSE, kResponse),
    CMDU(CMDU_BEACON_METRICS_QUERY, kNotResponse),
    CMDU(CMDU_BEACON_METRICS_RESPONSE, kResponse),
    CMDU(CMDU_COMBINED_INFRA_METRICS, kResponse),
    CMDU(CMDU_CLIENT_STEERING_REQUEST, kNotResponse),
    CMDU(CMDU_CLIENT_STEERING_BTM_REPORT, kResponse),
    CMDU(CMDU_CLIENT_ASSOC_CONTROL_REQUEST, kNotResponse),
    CMDU(CMDU_STEERING_COMPLETED, kResponse),
    CMDU(CMDU_HIGHER_LAYER_DATA, kResponse),
    CMDU(CMDU_BACKHAUL_STEER_REQUEST, kNotResponse),
    CMDU(CMDU_BACKHAUL_STEER_RESPONSE, kResponse),
    CMDU(CMDU_CHANNEL_SCAN_REQUEST, kNotResponse),
    CMDU(CMDU_CHANNEL_SCAN_REPORT, kResponse),
    CMDU(CMDU_CAC_REQUEST, kNotResponse),
    CMDU(CMDU_CAC_TERMINATION, kNotResponse),
    CMDU(CMDU_CLIENT_DISASSOCIATION_STATS, kNotResponse),
    CMDU(CMDU_ERROR_RESPONSE, kResponse),
    CMDU(CMDU_ASSOCIATION_STATUS_NOTIFICATION, kNotResponse),
    CMDU(CMDU_TUNNELED, kNotResponse),
    CMDU(CMDU_BACKHAUL_STA_CAPABILITY_QUERY, kNotResponse),
    CMDU(CMDU_BACKHAUL_STA_CAPABILITY_REPORT, kResponse),
    CMDU(CMDU_FAILED_CONNECTION, kNotResponse),
};
#undef CMDU

// Names and rules describe the same types in the same order.
constexpr bool same_types_as_the_validator_table() {
    for (size_t i = 0; i < kCmduTypes; ++i) {
        if (kNames[i].code != CMDU_VALIDATOR_TEMPLATE[i].cmdu_type) return false;
    }
    return true;
}
// A row added, removed or moved in one table alone stops the build here, before a lookup could
// return a neighbour's name.
static_assert(same_types_as_the_validator_table());

const CmduName *entry_of(uint16_t cmdu_type) {
    const int8_t index = get_map_cmdu_index(cmdu_type);
    // The sign is tested before the cast, since -1 would turn into 255. An int8_t index reaches at
    // most row 127.
    return index < 0 ? nullptr : &kNames[static_cast<uint8_t>(index)];
}

}  // namespace

// The index is not checked: callers must keep it below kCmduTypes.
const char *cmdu_type_name_at(size_t cmdu_index) {
    return kNames[cmdu_index].name;
}

}  // namespace corvex

extern "C" {

// The result is never null, even for an unlisted type. It points to a literal, so callers must
// neither write to it nor free it.
char *map_stringify_cmdu_type(uint16_t cmdu_type) {
    // The names are string literals; the signature is older than const.
    const corvex::CmduName *entry = corvex::entry_of(cmdu_type);
    return const_cast<char *>(entry == nullptr ? "" : entry->name);
}

// Matches the constant's full spelling, case included: "CMDU_1905_ACK" is found, "1905_ACK" is
// not. On failure with a non-null output, 0xFFFF is left there.
bool map_cmdu_string_to_type(char *cmdu_string, uint16_t *cmdu_type) {
    if (cmdu_type == nullptr) return false;
    *cmdu_type = 0xFFFF;
    if (cmdu_string == nullptr) return false;
    for (const corvex::CmduName &entry : corvex::kNames) {
        if (std::strcmp(cmdu_string, entry.name) == 0) {
            *cmdu_type = entry.code;
            return true;
        }
    }
    return false;
}

// False covers both listed types that are not responses and types not listed at all.
bool map_is_response_cmdu(uint16_t cmdu_type) {
    const corvex::CmduName *entry = corvex::entry_of(cmdu_type);
    return entry != nullptr && entry->response;
}

}  // extern "C"
