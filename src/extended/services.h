// Multi-AP TLVs of services and of the network as a whole: service prioritisation and DSCP
// mapping, device inventory, the agent list, QoS management, the controller's capability and
// available-spectrum inquiries. Records and descriptions both live here.
#pragma once

#include <cstdint>

#include "extended/codes.h"
#include "tlv_format.h"

namespace corvex::services {

// A rule that is removed names only itself (5 bytes); one that is added carries its
// precedence, output and match flags, and the match fields those flags ask for.
struct PrioritizationRuleRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint32_t rule_id;
    uint8_t add;  // 1 add the rule, 0 remove it
    uint8_t flags_reserved;
    uint8_t precedence;
    uint8_t output;
    uint8_t always_match;
    uint8_t match_reserved;
    uint8_t match_up;
    uint8_t up_match_sense;
    uint8_t match_source_mac;
    uint8_t source_mac_match_sense;
    uint8_t match_destination_mac;
    uint8_t destination_mac_match_sense;
    uint8_t up;
    uint8_t source_mac[6];
    uint8_t destination_mac[6];
};
struct PrioritizationRule {
    using Record = PrioritizationRuleRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool match(W &w, R &r) {
        return w.u8(NVP(r.precedence)) && w.u8(NVP_CODE(r.output)) &&
               w.packed(bits(NVP(r.always_match), 7, 1), bits(NVP(r.match_reserved), 6, 1),
                        bits(NVP(r.match_up), 5, 1), bits(NVP(r.up_match_sense), 4, 1),
                        bits(NVP(r.match_source_mac), 3, 1),
                        bits(NVP(r.source_mac_match_sense), 2, 1),
                        bits(NVP(r.match_destination_mac), 1, 1),
                        bits(NVP(r.destination_mac_match_sense), 0, 1)) &&
               w.when(low_bit_set(r.match_up), [&] { return w.u8(NVP(r.up)); }) &&
               w.when(low_bit_set(r.match_source_mac), [&] { return w.mac(NVP(r.source_mac)); }) &&
               w.when(low_bit_set(r.match_destination_mac),
                      [&] { return w.mac(NVP(r.destination_mac)); });
    }
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u32(NVP(r.rule_id)) &&
               w.packed(bits(NVP(r.add, rule_action), 7, 1), bits(NVP(r.flags_reserved), 0, 7)) &&
               w.when(low_bit_set(r.add), [&] { return match(w, r); }) && w.end();
    }
};

// Byte i is the PCP value of DSCP i.
struct DscpMappingTableRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t pcp[64];
};
struct DscpMappingTable {
    using Record = DscpMappingTableRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 64};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(NVP(r.pcp));
    }
};

struct InventoryRadio {
    uint8_t radio_id[6];
    uint8_t chipset_vendor_size;
    char *chipset_vendor;
};
struct DeviceInventoryRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t serial_number_size;
    char *serial_number;
    uint8_t software_version_size;
    char *software_version;
    uint8_t execution_env_size;
    char *execution_env;
    uint8_t radios_nr;
    InventoryRadio *radios;
};
struct DeviceInventory {
    using Record = DeviceInventoryRecord;
    static constexpr Policy policy{};
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.sized_text(e.chipset_vendor_size, NVP(e.chipset_vendor));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.sized_text(r.serial_number_size, NVP(r.serial_number)) &&
               w.sized_text(r.software_version_size, NVP(r.software_version)) &&
               w.sized_text(r.execution_env_size, NVP(r.execution_env)) &&
               w.list(r.radios_nr, NVP(r.radios), radio) && w.end();
    }
};

struct ListedAgent {
    uint8_t al_mac[6];
    uint8_t profile;   // the agent's Multi-AP profile
    uint8_t security;  // 0 1905 security not enabled, 1 enabled
};
struct AgentListRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t agents_nr;
    ListedAgent *agents;
};
struct AgentList {
    using Record = AgentListRecord;
    static constexpr Policy policy{};
    static constexpr auto agent = [](auto &w, auto &e) {
        return w.mac(NVP(e.al_mac)) && w.u8(NVP(e.profile)) &&
               w.u8(NVP_CODE(e.security, security_enabled));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.agents_nr, NVP(r.agents), agent) && w.end();
    }
};

struct StaEntry {
    uint8_t mac_address[6];
};
struct QosManagementPolicyRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t mscs_disallowed_nr;
    StaEntry *mscs_disallowed;
    uint8_t scs_disallowed_nr;
    StaEntry *scs_disallowed;
};
struct QosManagementPolicy {
    using Record = QosManagementPolicyRecord;
    static constexpr Policy policy{};
    static constexpr auto sta = [](auto &w, auto &e) { return w.mac(NVP(e.mac_address)); };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.mscs_disallowed_nr, NVP(r.mscs_disallowed), sta) &&
               w.list(r.scs_disallowed_nr, NVP(r.scs_disallowed), sta) && w.end();
    }
};

// The descriptor elements are 802.11 elements to the end of the value, kept as bytes.
struct QosManagementDescriptorRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t qmid;
    uint8_t bssid[6];
    uint8_t client_mac[6];
    uint16_t descriptor_elements_size;
    uint8_t *descriptor_elements;
};
struct QosManagementDescriptor {
    using Record = QosManagementDescriptorRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(NVP(r.qmid)) && w.mac(NVP(r.bssid)) && w.mac(NVP(r.client_mac)) &&
               w.bytes(rest(r.descriptor_elements_size), NVP(r.descriptor_elements));
    }
};

// Bytes after the flags have no meaning yet; they are kept as they came.
struct ControllerCapabilityRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t flags;  // KiB/MiB byte counters (bit 7), early AP capability report (bit 6)
    uint16_t more_size;
    uint8_t *more;
};
struct ControllerCapability {
    using Record = ControllerCapabilityRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.flags, controller_flags)) && w.bytes(rest(r.more_size), NVP(r.more));
    }
};

// A JSON object that is the whole value, kept with a zero after it; the record's length
// says whether it owns it, so an empty value is refused.
struct SpectrumInquiryRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t *object;
};
struct SpectrumInquiryRequest {
    using Record = SpectrumInquiryRecord;
    static constexpr Policy policy{.rule = LengthRule::non_empty};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.rest_text(r.tlv_len, NVP(r.object));
    }
};
struct SpectrumInquiryResponse : SpectrumInquiryRequest {};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_EXTENDED_SERVICES_TYPES(X) \
    X(services, MAP_TLV_SERVICE_PRIORITIZATION_RULE, PrioritizationRule) \
    X(services, MAP_TLV_DSCP_MAPPING_TABLE, DscpMappingTable) \
    X(services, MAP_TLV_DEVICE_INVENTORY, DeviceInventory) \
    X(services, MAP_TLV_AGENT_LIST, AgentList) \
    X(services, MAP_TLV_QOS_MANAGEMENT_POLICY, QosManagementPolicy) \
    X(services, MAP_TLV_QOS_MANAGEMENT_DESCRIPTOR, QosManagementDescriptor) \
    X(services, MAP_TLV_CONTROLLER_CAPABILITY, ControllerCapability) \
    X(services, MAP_TLV_AVAILABLE_SPECTRUM_INQUIRY_REQUEST, SpectrumInquiryRequest) \
    X(services, MAP_TLV_AVAILABLE_SPECTRUM_INQUIRY_RESPONSE, SpectrumInquiryResponse)
// clang-format on

CORVEX_EXTENDED_SERVICES_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::services
