// Every TLV format the library implements, with what the generic tests need to know of it:
// its code, its policy and a generator of random records driven by its own description.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "generator.h"
#include "map2.h"
#include "memory.h"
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

namespace corvex::testing {

struct FormatCase {
    const char *name;
    uint8_t type;
    const Policy *policy;
    // A new record with random contents; release it with map_free_tlv_cstruct.
    uint8_t *(*generate)(std::mt19937 &rng);
    // Some lists report a text of their own when their array cannot be allocated, in
    // place of the policy's; the format's own tests pin those.
    bool lists_have_own_texts = false;
};

inline void PrintTo(const FormatCase &format, std::ostream *out) {
    *out << format.name;
}

template <uint8_t Type, class D>
FormatCase format_case(const char *name, bool lists_have_own_texts = false) {
    return {name, Type, &D::policy,
            [](std::mt19937 &rng) {
                using R = typename D::Record;
                auto *record = static_cast<R *>(mem::alloc_zeroed(1, sizeof(R)));
                Generator generator(rng);
                D::walk(generator, *record);
                record->tlv_type = Type;
                return reinterpret_cast<uint8_t *>(record);
            },
            lists_have_own_texts};
}

#define CORVEX_FORMAT_CASE(code, description) format_case<code, description>(#code)
#define CORVEX_FORMAT_CASE_WITH_LIST_TEXTS(code, description) \
    format_case<code, description>(#code, true)

inline const std::vector<FormatCase> &implemented_formats() {
    static const std::vector<FormatCase> cases = {
        CORVEX_FORMAT_CASE(TLV_TYPE_END_OF_MESSAGE, topology::EndOfMessage),
        CORVEX_FORMAT_CASE(TLV_TYPE_AL_MAC_ADDRESS_TYPE, topology::AlMac),
        CORVEX_FORMAT_CASE(TLV_TYPE_DEVICE_INFORMATION_TYPE, topology::DeviceInfo),
        CORVEX_FORMAT_CASE(TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES, topology::BridgingCapabilities),
        CORVEX_FORMAT_CASE(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST, topology::Non1905Neighbors),
        CORVEX_FORMAT_CASE(TLV_TYPE_NEIGHBOR_DEVICE_LIST, topology::Neighbors),
        CORVEX_FORMAT_CASE(TLV_TYPE_TRANSMITTER_LINK_METRIC, link_metrics::Transmitter),
        CORVEX_FORMAT_CASE(TLV_TYPE_RECEIVER_LINK_METRIC, link_metrics::Receiver),
        CORVEX_FORMAT_CASE(TLV_TYPE_SEARCHED_ROLE, autoconfig::SearchedRole),
        CORVEX_FORMAT_CASE(TLV_TYPE_AUTOCONFIG_FREQ_BAND, autoconfig::AutoconfigFreqBand),
        CORVEX_FORMAT_CASE(TLV_TYPE_SUPPORTED_ROLE, autoconfig::SupportedRole),
        CORVEX_FORMAT_CASE(TLV_TYPE_SUPPORTED_FREQ_BAND, autoconfig::SupportedFreqBand),
        CORVEX_FORMAT_CASE(TLV_TYPE_WSC, autoconfig::Wsc),
        CORVEX_FORMAT_CASE(MAP_TLV_SUPPORTED_SERVICE, inventory::SupportedService),
        CORVEX_FORMAT_CASE(MAP_TLV_SEARCHED_SERVICE, inventory::SearchedService),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_RADIO_IDENTIFIER, inventory::RadioIdentifier),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_OPERATIONAL_BSS, inventory::OperationalBss),
        CORVEX_FORMAT_CASE(MAP_TLV_ASSOCIATED_CLIENTS, inventory::AssociatedClients),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES,
                           capabilities::RadioBasicCapabilities),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_HT_CAPABILITIES, capabilities::HtCapabilities),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_VHT_CAPABILITIES, capabilities::VhtCapabilities),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_HE_CAPABILITIES, capabilities::HeCapabilities),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_CAPABILITY, capabilities::ApCapability),
        CORVEX_FORMAT_CASE(MAP_TLV_STEERING_POLICY, policies::SteeringPolicy),
        CORVEX_FORMAT_CASE(MAP_TLV_METRIC_REPORTING_POLICY, policies::MetricReportingPolicy),
        CORVEX_FORMAT_CASE(MAP_TLV_CHANNEL_PREFERENCE, channels::ChannelPreference),
        CORVEX_FORMAT_CASE(MAP_TLV_RADIO_OPERATION_RESTRICTION,
                           channels::RadioOperationRestriction),
        CORVEX_FORMAT_CASE(MAP_TLV_TRANSMIT_POWER_LIMIT, channels::TransmitPowerLimit),
        CORVEX_FORMAT_CASE(MAP_TLV_CHANNEL_SELECTION_RESPONSE, channels::ChannelSelectionResponse),
        CORVEX_FORMAT_CASE(MAP_TLV_OPERATING_CHANNEL_REPORT, channels::OperatingChannelReport),
        CORVEX_FORMAT_CASE(MAP_TLV_MULTIAP_PROFILE, profile2::MultiApProfile),
        CORVEX_FORMAT_CASE(MAP_TLV_PROFILE2_AP_CAPABILITY, profile2::Profile2ApCapability),
        CORVEX_FORMAT_CASE(MAP_TLV_DEFAULT_8021Q_SETTINGS, profile2::Default8021QSettings),
        CORVEX_FORMAT_CASE(MAP_TLV_TRAFFIC_SEPARATION_POLICY, profile2::TrafficSeparationPolicy),
        CORVEX_FORMAT_CASE(MAP_TLV_PROFILE2_ERR_CODE, profile2::Profile2ErrorCode),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_RADIO_ADV_CAPABILITY, profile2::RadioAdvancedCapabilities),
        CORVEX_FORMAT_CASE(MAP_TLV_ASSOCIATION_STATUS_NOTIF,
                           tunneling::AssociationStatusNotification),
        CORVEX_FORMAT_CASE(MAP_TLV_SOURCE_INFO, tunneling::SourceInfo),
        CORVEX_FORMAT_CASE(MAP_TLV_TUNNELED_MSG_TYPE, tunneling::TunneledMessageType),
        CORVEX_FORMAT_CASE(MAP_TLV_TUNNELED, tunneling::Tunneled),
        CORVEX_FORMAT_CASE(MAP_TLV_BEACON_METRICS_QUERY, beacon::BeaconMetricsQuery),
        CORVEX_FORMAT_CASE(MAP_TLV_BEACON_METRICS_RESPONSE, beacon::BeaconMetricsResponse),
        CORVEX_FORMAT_CASE(MAP_TLV_STEERING_REQUEST, steering::SteeringRequest),
        CORVEX_FORMAT_CASE(MAP_TLV_STEERING_BTM_REPORT, steering::SteeringBtmReport),
        CORVEX_FORMAT_CASE(MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST,
                           steering::ClientAssociationControl),
        CORVEX_FORMAT_CASE(MAP_TLV_BACKHAUL_STEERING_REQUEST, steering::BackhaulSteeringRequest),
        CORVEX_FORMAT_CASE(MAP_TLV_BACKHAUL_STEERING_RESPONSE, steering::BackhaulSteeringResponse),
        CORVEX_FORMAT_CASE(MAP_TLV_PROFILE2_STEERING_REQ, profile2_steering::SteeringRequest),
        CORVEX_FORMAT_CASE(MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY,
                           profile2_steering::UnsuccessfulAssociationPolicy),
        CORVEX_FORMAT_CASE(MAP_TLV_STATUS_CODE, profile2_steering::StatusCode),
        CORVEX_FORMAT_CASE(MAP_TLV_REASON_CODE, profile2_steering::ReasonCode),
        CORVEX_FORMAT_CASE(MAP_TLV_METRIC_COLLECTION_INTERVAL,
                           profile2_metrics::MetricCollectionInterval),
        CORVEX_FORMAT_CASE(MAP_TLV_RADIO_METRICS, profile2_metrics::RadioMetrics),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_EXTENDED_METRICS, profile2_metrics::ApExtendedMetrics),
        CORVEX_FORMAT_CASE(MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS,
                           profile2_metrics::StaExtendedLinkMetrics),
        CORVEX_FORMAT_CASE(MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY,
                           backhaul::BackhaulStaRadioCapability),
        CORVEX_FORMAT_CASE(MAP_TLV_BACKHAUL_BSS_CONFIG, backhaul::BackhaulBssConfig),
        CORVEX_FORMAT_CASE(MAP_TLV_CLIENT_INFO, clients::ClientInfo),
        CORVEX_FORMAT_CASE(MAP_TLV_CLIENT_CAPABILITY_REPORT, clients::ClientCapabilityReport),
        CORVEX_FORMAT_CASE(MAP_TLV_CLIENT_ASSOCIATION_EVENT, clients::ClientAssociationEvent),
        CORVEX_FORMAT_CASE(MAP_TLV_STA_MAC_ADDRESS, clients::StaMacAddress),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_METRIC_QUERY, metrics::ApMetricQuery),
        CORVEX_FORMAT_CASE(MAP_TLV_AP_METRICS, metrics::ApMetrics),
        CORVEX_FORMAT_CASE(MAP_TLV_ASSOCIATED_STA_LINK_METRICS, metrics::AssociatedStaLinkMetrics),
        CORVEX_FORMAT_CASE(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY,
                           metrics::UnassociatedStaLinkMetricsQuery),
        CORVEX_FORMAT_CASE(MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE,
                           metrics::UnassociatedStaLinkMetricsResponse),
        CORVEX_FORMAT_CASE(MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS,
                           metrics::AssociatedStaTrafficStats),
        CORVEX_FORMAT_CASE(MAP_TLV_HIGHER_LAYER_DATA, higher_layer::HigherLayerData),
        CORVEX_FORMAT_CASE(MAP_TLV_ERROR_CODE, higher_layer::ErrorCode),
        CORVEX_FORMAT_CASE(MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY, channel_scan::ReportingPolicy),
        CORVEX_FORMAT_CASE(MAP_TLV_CHANNEL_SCAN_CAPABILITY, channel_scan::Capability),
        CORVEX_FORMAT_CASE(MAP_TLV_CHANNEL_SCAN_REQ, channel_scan::Request),
        CORVEX_FORMAT_CASE(MAP_TLV_CHANNEL_SCAN_RES, channel_scan::Result),
        CORVEX_FORMAT_CASE(MAP_TLV_TIMESTAMP, channel_scan::Timestamp),
        CORVEX_FORMAT_CASE(MAP_TLV_CAC_REQ, cac::Request),
        CORVEX_FORMAT_CASE(MAP_TLV_CAC_TERMINATION, cac::Termination),
        CORVEX_FORMAT_CASE_WITH_LIST_TEXTS(MAP_TLV_CAC_COMPLETION_REPORT, cac::CompletionReport),
        CORVEX_FORMAT_CASE(MAP_TLV_CAC_STATUS_REPORT, cac::StatusReport),
        CORVEX_FORMAT_CASE(MAP_TLV_CAC_CAPABILITY, cac::Capability),
    };
    return cases;
}

}  // namespace corvex::testing
