// TLV codec core: the table of the supported types and the decoder, encoder, release,
// comparison and naming frames that dispatch through it.
#include <array>
#include <cstddef>
#include <cstring>

#include "map2.h"
#include "map_common.h"
#include "memory.h"
#include "report.h"
#include "tlv_format.h"
#include "tlvs/autoconfig.h"
#include "tlvs/backhaul.h"
#include "tlvs/beacon.h"
#include "tlvs/cac.h"
#include "tlvs/capabilities.h"
#include "tlvs/channel_scan.h"
#include "tlvs/channels.h"
#include "tlvs/clients.h"
#include "tlvs/higher_layer.h"
#include "tlvs/inventory.h"
#include "tlvs/link_metrics.h"
#include "tlvs/metrics.h"
#include "tlvs/policies.h"
#include "tlvs/profile2.h"
#include "tlvs/profile2_metrics.h"
#include "tlvs/profile2_steering.h"
#include "tlvs/steering.h"
#include "tlvs/topology.h"
#include "tlvs/tunneling.h"

namespace corvex {
namespace {

// The largest value whose TLV, header included, still fits the 16-bit length out-parameter.
constexpr size_t kMaxValueLength = 0xFFFF - 3;

// Both members are null for a code that is not a supported type. (The tests check that
// every named type decodes: the addresses of the formats are not constants under every
// build, so the compiler cannot.)
struct TlvType {
    const char *name = nullptr;
    const TlvFormat *format = nullptr;
};

// Every supported type, by code. The name is spelled once, as the constant of map2.h.
constexpr std::array<TlvType, 256> kTlvTypes = [] {
    std::array<TlvType, 256> t{};
// clang-format off
#define TLV(code, format) t[code] = TlvType{#code, format}
    TLV(TLV_TYPE_END_OF_MESSAGE, &topology::kEndOfMessage);
    TLV(TLV_TYPE_AL_MAC_ADDRESS_TYPE, &topology::kAlMac);
    TLV(TLV_TYPE_DEVICE_INFORMATION_TYPE, &topology::kDeviceInfo);
    TLV(TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES, &topology::kBridgingCapabilities);
    TLV(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST, &topology::kNon1905Neighbors);
    TLV(TLV_TYPE_NEIGHBOR_DEVICE_LIST, &topology::kNeighbors);
    TLV(TLV_TYPE_TRANSMITTER_LINK_METRIC, &link_metrics::kTransmitter);
    TLV(TLV_TYPE_RECEIVER_LINK_METRIC, &link_metrics::kReceiver);
    TLV(TLV_TYPE_SEARCHED_ROLE, &autoconfig::kSearchedRole);
    TLV(TLV_TYPE_AUTOCONFIG_FREQ_BAND, &autoconfig::kAutoconfigFreqBand);
    TLV(TLV_TYPE_SUPPORTED_ROLE, &autoconfig::kSupportedRole);
    TLV(TLV_TYPE_SUPPORTED_FREQ_BAND, &autoconfig::kSupportedFreqBand);
    TLV(TLV_TYPE_WSC, &autoconfig::kWsc);
    TLV(MAP_TLV_SUPPORTED_SERVICE, &inventory::kSupportedService);
    TLV(MAP_TLV_SEARCHED_SERVICE, &inventory::kSearchedService);
    TLV(MAP_TLV_AP_RADIO_IDENTIFIER, &inventory::kRadioIdentifier);
    TLV(MAP_TLV_AP_OPERATIONAL_BSS, &inventory::kOperationalBss);
    TLV(MAP_TLV_ASSOCIATED_CLIENTS, &inventory::kAssociatedClients);
    TLV(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES, &capabilities::kRadioBasicCapabilities);
    TLV(MAP_TLV_AP_HT_CAPABILITIES, &capabilities::kHtCapabilities);
    TLV(MAP_TLV_AP_VHT_CAPABILITIES, &capabilities::kVhtCapabilities);
    TLV(MAP_TLV_AP_HE_CAPABILITIES, &capabilities::kHeCapabilities);
    TLV(MAP_TLV_STEERING_POLICY, &policies::kSteeringPolicy);
    TLV(MAP_TLV_METRIC_REPORTING_POLICY, &policies::kMetricReportingPolicy);
    TLV(MAP_TLV_CHANNEL_PREFERENCE, &channels::kChannelPreference);
    TLV(MAP_TLV_RADIO_OPERATION_RESTRICTION, &channels::kRadioOperationRestriction);
    TLV(MAP_TLV_TRANSMIT_POWER_LIMIT, &channels::kTransmitPowerLimit);
    TLV(MAP_TLV_CHANNEL_SELECTION_RESPONSE, &channels::kChannelSelectionResponse);
    TLV(MAP_TLV_OPERATING_CHANNEL_REPORT, &channels::kOperatingChannelReport);
    TLV(MAP_TLV_CLIENT_INFO, &clients::kClientInfo);
    TLV(MAP_TLV_CLIENT_CAPABILITY_REPORT, &clients::kClientCapabilityReport);
    TLV(MAP_TLV_CLIENT_ASSOCIATION_EVENT, &clients::kClientAssociationEvent);
    TLV(MAP_TLV_AP_METRIC_QUERY, &metrics::kApMetricQuery);
    TLV(MAP_TLV_AP_METRICS, &metrics::kApMetrics);
    TLV(MAP_TLV_STA_MAC_ADDRESS, &clients::kStaMacAddress);
    TLV(MAP_TLV_ASSOCIATED_STA_LINK_METRICS, &metrics::kAssociatedStaLinkMetrics);
    TLV(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY, &metrics::kUnassociatedStaLinkMetricsQuery);
    TLV(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE, &metrics::kUnassociatedStaLinkMetricsResponse);
    TLV(MAP_TLV_BEACON_METRICS_QUERY, &beacon::kBeaconMetricsQuery);
    TLV(MAP_TLV_BEACON_METRICS_RESPONSE, &beacon::kBeaconMetricsResponse);
    TLV(MAP_TLV_STEERING_REQUEST, &steering::kSteeringRequest);
    TLV(MAP_TLV_STEERING_BTM_REPORT, &steering::kSteeringBtmReport);
    TLV(MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST, &steering::kClientAssociationControl);
    TLV(MAP_TLV_BACKHAUL_STEERING_REQUEST, &steering::kBackhaulSteeringRequest);
    TLV(MAP_TLV_BACKHAUL_STEERING_RESPONSE, &steering::kBackhaulSteeringResponse);
    TLV(MAP_TLV_HIGHER_LAYER_DATA, &higher_layer::kHigherLayerData);
    TLV(MAP_TLV_AP_CAPABILITY, &capabilities::kApCapability);
    TLV(MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS, &metrics::kAssociatedStaTrafficStats);
    TLV(MAP_TLV_ERROR_CODE, &higher_layer::kErrorCode);
    TLV(MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY, &channel_scan::kReportingPolicy);
    TLV(MAP_TLV_CHANNEL_SCAN_CAPABILITY, &channel_scan::kCapability);
    TLV(MAP_TLV_CHANNEL_SCAN_REQ, &channel_scan::kRequest);
    TLV(MAP_TLV_CHANNEL_SCAN_RES, &channel_scan::kResult);
    TLV(MAP_TLV_TIMESTAMP, &channel_scan::kTimestamp);
    TLV(MAP_TLV_CAC_REQ, &cac::kRequest);
    TLV(MAP_TLV_CAC_TERMINATION, &cac::kTermination);
    TLV(MAP_TLV_CAC_COMPLETION_REPORT, &cac::kCompletionReport);
    TLV(MAP_TLV_CAC_STATUS_REPORT, &cac::kStatusReport);
    TLV(MAP_TLV_CAC_CAPABILITY, &cac::kCapability);
    TLV(MAP_TLV_MULTIAP_PROFILE, &profile2::kMultiApProfile);
    TLV(MAP_TLV_PROFILE2_AP_CAPABILITY, &profile2::kProfile2ApCapability);
    TLV(MAP_TLV_DEFAULT_8021Q_SETTINGS, &profile2::kDefault8021QSettings);
    TLV(MAP_TLV_TRAFFIC_SEPARATION_POLICY, &profile2::kTrafficSeparationPolicy);
    TLV(MAP_TLV_PROFILE2_ERR_CODE, &profile2::kProfile2ErrorCode);
    TLV(MAP_TLV_AP_RADIO_ADV_CAPABILITY, &profile2::kRadioAdvancedCapabilities);
    TLV(MAP_TLV_ASSOCIATION_STATUS_NOTIF, &tunneling::kAssociationStatusNotification);
    TLV(MAP_TLV_SOURCE_INFO, &tunneling::kSourceInfo);
    TLV(MAP_TLV_TUNNELED_MSG_TYPE, &tunneling::kTunneledMessageType);
    TLV(MAP_TLV_TUNNELED, &tunneling::kTunneled);
    TLV(MAP_TLV_PROFILE2_STEERING_REQ, &profile2_steering::kSteeringRequest);
    TLV(MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY, &profile2_steering::kUnsuccessfulAssociationPolicy);
    TLV(MAP_TLV_METRIC_COLLECTION_INTERVAL, &profile2_metrics::kMetricCollectionInterval);
    TLV(MAP_TLV_RADIO_METRICS, &profile2_metrics::kRadioMetrics);
    TLV(MAP_TLV_AP_EXTENDED_METRICS, &profile2_metrics::kApExtendedMetrics);
    TLV(MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS, &profile2_metrics::kStaExtendedLinkMetrics);
    TLV(MAP_TLV_STATUS_CODE, &profile2_steering::kStatusCode);
    TLV(MAP_TLV_REASON_CODE, &profile2_steering::kReasonCode);
    TLV(MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY, &backhaul::kBackhaulStaRadioCapability);
    TLV(MAP_TLV_BACKHAUL_BSS_CONFIG, &backhaul::kBackhaulBssConfig);
#undef TLV
    // clang-format on
    return t;
}();

const TlvFormat *format_for(uint8_t type) {
    return kTlvTypes[type].format;
}

bool length_accepted(const Policy &p, uint16_t length) {
    switch (p.rule) {
        case LengthRule::none:
            return true;
        case LengthRule::exact:
            return length == p.fixed;
        case LengthRule::non_empty:
            if (length != 0) return true;
            if (p.empty != nullptr) report(kDecoder, __LINE__, p.empty);
            return false;
        case LengthRule::stride:
            return length >= p.fixed && length >= p.minimum && (length - p.fixed) % p.stride == 0;
    }
    return false;
}

void set_header(uint8_t *record, uint8_t type, uint16_t length) {
    record[offsetof(tlv_eom, tlv_type)] = type;
    std::memcpy(record + offsetof(tlv_eom, tlv_len), &length, sizeof length);
}

// Either a whole record or null: a value that fails anywhere is released by the same walk
// that releases a finished record.
uint8_t *decode(const TlvFormat &format, uint8_t type, uint16_t length, uint8_t *value) {
    auto *record = static_cast<uint8_t *>(mem::alloc_zeroed(1, format.record_size));
    if (record == nullptr) {
        report(kDecoder, __LINE__, format.policy.record_oom);
        return nullptr;
    }
    if (!length_accepted(format.policy, length)) {
        mem::release(record);
        return nullptr;
    }
    set_header(record, type, length);
    Reader reader(value, length, format.policy.array_oom);
    if (!format.read(reader, record)) {
        if (const char *message = reader.failure_message()) report(kDecoder, __LINE__, message);
        format.release(record);
        mem::release(record);
        return nullptr;
    }
    return record;
}

// Measures first, so the buffer is allocated once at its exact size and a record that
// does not fit the 16-bit length is refused before anything is written.
uint8_t *encode(const TlvFormat &format, const uint8_t *record, uint16_t *len) {
    Sizer sizer;
    if (!format.size(sizer, record) || sizer.size() > kMaxValueLength) return nullptr;
    const auto value_length = static_cast<uint16_t>(sizer.size());
    const size_t total = size_t{value_length} + 3;
    auto *buffer = static_cast<uint8_t *>(mem::alloc(total));
    if (buffer == nullptr) {
        report(kEncoder, __LINE__, format.policy.encode_oom);
        return nullptr;
    }
    Writer writer(buffer, total);
    if (!(writer.u8(record[0]) && writer.u16(value_length) && format.write(writer, record) &&
          writer.at_end())) {
        mem::release(buffer);
        return nullptr;
    }
    if (len != nullptr) *len = static_cast<uint16_t>(total);
    return buffer;
}

}  // namespace

void _free_tlv_cstruct(uint8_t *memory_structure, bool all) {
    if (memory_structure == nullptr) return;
    const TlvFormat *format = format_for(memory_structure[0]);
    if (format == nullptr) {
        reportf(kRelease, __LINE__, "Free not defined for |0x%02x|\n", memory_structure[0]);
        return;
    }
    format->release(memory_structure);
    if (all) mem::release(memory_structure);
}

}  // namespace corvex

using corvex::format_for;

extern "C" {

uint16_t map_get_first_tlv_length(uint8_t *tlv_stream) {
    if (tlv_stream == nullptr) return 0;
    uint8_t *cursor = tlv_stream + 1;
    uint16_t length = 0;
    _E2B(&cursor, &length);
    return static_cast<uint16_t>(length + 3);
}

uint8_t *map_get_tlv_cstruct(uint8_t *packet_stream) {
    if (packet_stream == nullptr) return nullptr;
    const uint8_t type = packet_stream[0];
    uint8_t *cursor = packet_stream + 1;
    uint16_t length = 0;
    _E2B(&cursor, &length);
    const corvex::TlvFormat *format = format_for(type);
    if (format == nullptr) {
        corvex::reportf(corvex::kDecoder, __LINE__, "Unknown TLV|0x%02x|\n", type);
        return nullptr;
    }
    return corvex::decode(*format, type, length, cursor);
}

uint8_t *map_put_tlv_cstruct(uint8_t *memory_structure, uint16_t *len) {
    if (len != nullptr) *len = 0;
    if (memory_structure == nullptr) return nullptr;
    const corvex::TlvFormat *format = format_for(memory_structure[0]);
    if (format == nullptr) {
        corvex::reportf(corvex::kEncoder, __LINE__, "Unknown TLV|0x%02x|\n", memory_structure[0]);
        return nullptr;
    }
    return corvex::encode(*format, memory_structure, len);
}

void map_free_tlv_cstruct(uint8_t *tlv) {
    corvex::_free_tlv_cstruct(tlv, true);
}

void tlv_free_internal_members(uint8_t *tlv) {
    corvex::_free_tlv_cstruct(tlv, false);
}

// Equal means: the same type and the same wire bytes. A record that cannot be encoded
// equals nothing, not even another record that cannot be encoded.
bool map_compare_tlv_cstructs(uint8_t *memory_structure_1, uint8_t *memory_structure_2) {
    if (memory_structure_1 == nullptr || memory_structure_2 == nullptr) return false;
    if (memory_structure_1[0] != memory_structure_2[0]) return false;
    uint16_t length_1 = 0;
    uint16_t length_2 = 0;
    uint8_t *wire_1 = map_put_tlv_cstruct(memory_structure_1, &length_1);
    uint8_t *wire_2 = map_put_tlv_cstruct(memory_structure_2, &length_2);
    const bool equal = wire_1 != nullptr && wire_2 != nullptr && length_1 == length_2 &&
                       std::memcmp(wire_1, wire_2, length_1) == 0;
    corvex::mem::release(wire_1);
    corvex::mem::release(wire_2);
    return equal;
}

char *map_stringify_tlv_type(uint8_t tlv_type) {
    // The names are string literals; the signature is older than const.
    if (const char *name = corvex::kTlvTypes[tlv_type].name) return const_cast<char *>(name);
    corvex::reportf(corvex::kNaming, __LINE__, "Unknown TLV type(0x%x)\n", tlv_type);
    return const_cast<char *>("UNKNOWN");
}

}  // extern "C"
