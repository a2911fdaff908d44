// Profile-2 metrics TLVs: how often metrics are collected, and the radio, BSS and station
// link metrics themselves, copied as numbers.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::profile2_metrics {

// None of these values is checked for its end: bytes after the last field are ignored.

struct MetricCollectionInterval {
    using Record = tlv_metric_collection_interval;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u32(NVP(r.collection_interval));
    }
};

struct RadioMetrics {
    using Record = tlv_radio_metrics;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.u8(NVP(r.noise)) && w.u8(NVP(r.transmit)) &&
               w.u8(NVP(r.receive_self)) && w.u8(NVP(r.receive_other));
    }
};

struct ApExtendedMetrics {
    using Record = tlv_ap_ext_metrics;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.u32(NVP(r.uni_bytes_sent)) &&
               w.u32(NVP(r.uni_bytes_recv)) && w.u32(NVP(r.multi_bytes_sent)) &&
               w.u32(NVP(r.multi_bytes_recv)) && w.u32(NVP(r.bro_bytes_sent)) &&
               w.u32(NVP(r.bro_bytes_recv));
    }
};

struct StaExtendedLinkMetrics {
    using Record = tlv_assoc_sta_ext_link_metric;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto bss = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.u32(NVP(e.last_data_dwn_rate)) &&
               w.u32(NVP(e.last_data_up_rate)) && w.u32(NVP(e.uti_recv)) &&
               w.u32(NVP(e.uti_transmit));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.mac)) && w.list(r.nbr_bssid, NVP(r.data), bss);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_PROFILE2_METRICS_TYPES(X) \
    X(profile2_metrics, MAP_TLV_METRIC_COLLECTION_INTERVAL, MetricCollectionInterval) \
    X(profile2_metrics, MAP_TLV_RADIO_METRICS, RadioMetrics) \
    X(profile2_metrics, MAP_TLV_AP_EXTENDED_METRICS, ApExtendedMetrics) \
    X(profile2_metrics, MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS, StaExtendedLinkMetrics)
// clang-format on

CORVEX_PROFILE2_METRICS_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::profile2_metrics
