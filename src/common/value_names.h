// Which table of value names a field's values are read by. A description marks a field with
// one of these (NVP(r.media_type, media_type)); the binary walkers pass the mark by, and
// only the layers that show a record hold the tables themselves (json/value_names.cpp), so
// the core carries no names at all.
//
// A table is written once and serves every field that holds its kind of value: the media
// type of 0x03 is the media type of 0x09, 0x0A and the types beyond the core.
#pragma once

#include <cstdint>

namespace corvex {

enum class Names : uint8_t {
    none,

    // Values that several types share.
    media_type,
    supported,  // a one-bit flag: supported or not
    included,   // a one-bit flag: the part is included or not
    present,    // a one-bit flag: an optional field follows or not
    tx_streams,
    rx_streams,
    request_mode,
    disassociation_imminent,
    abridged,
    cac_method,
    ieee80211_status,
    ieee80211_reason,

    // The core's types.
    wifi_role,
    neighbor_bridge,
    link_bridge,
    registrar_role,
    freq_band,
    service,
    steering_policy,
    rcpi_threshold,
    hysteresis_margin,
    preference,
    preference_reason,
    channel_selection_response,
    client_capability_result,
    association_event,
    reporting_detail,
    btm_status,
    association_control,
    backhaul_steering_result,
    higher_layer_protocol,
    error_reason,
    independent_scans,
    scan_on_boot,
    scan_impact,
    scan_status,
    scan_type,
    cac_completion_action,
    cac_completion_status,
    multiap_profile,
    byte_counter,
    profile2_error,
    association_allowance,
    tunneled_protocol,
    unsuccessful_association_report,
    association_disallowed,

    // The types beyond the core.
    link_metric_neighbors,
    link_metrics_requested,
    link_metric_result,
    ipv4_origin,
    ipv6_origin,
    ieee1905_profile,
    power_state,
    power_change_result,
    onboarding_protocol,
    mic_algorithm,
    encryption_algorithm,
    wifi6_agent_role,
    he_flags,
    wifi6_general_flags,
    mic_version,
    bss_report_flags,
    rule_action,
    dpp_frame_kind,
    cce_advertisement,
    hash_validity,
    security_enabled,
    spatial_reuse_flags,
    spatial_reuse_response,
    controller_flags,
    tid_to_link_mapping,
    mld_radio_flags,
    ap_mld_flags,
    mld_mode_flags,
    affiliated_ap_flags,
    backhaul_mld_flags,
    eht_operation_flags,
};

}  // namespace corvex
