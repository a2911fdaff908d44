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
        return w.u32(r.collection_interval);
    }
};

struct RadioMetrics {
    using Record = tlv_radio_metrics;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) && w.u8(r.noise) && w.u8(r.transmit) && w.u8(r.receive_self) &&
               w.u8(r.receive_other);
    }
};

struct ApExtendedMetrics {
    using Record = tlv_ap_ext_metrics;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) && w.u32(r.uni_bytes_sent) && w.u32(r.uni_bytes_recv) &&
               w.u32(r.multi_bytes_sent) && w.u32(r.multi_bytes_recv) && w.u32(r.bro_bytes_sent) &&
               w.u32(r.bro_bytes_recv);
    }
};

struct StaExtendedLinkMetrics {
    using Record = tlv_assoc_sta_ext_link_metric;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto bss = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.u32(e.last_data_dwn_rate) && w.u32(e.last_data_up_rate) &&
               w.u32(e.uti_recv) && w.u32(e.uti_transmit);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.mac) && w.list(r.nbr_bssid, r.data, bss);
    }
};

extern const TlvFormat kMetricCollectionInterval;
extern const TlvFormat kRadioMetrics;
extern const TlvFormat kApExtendedMetrics;
extern const TlvFormat kStaExtendedLinkMetrics;

}  // namespace corvex::profile2_metrics
