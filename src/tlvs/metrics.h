// Link and AP metrics TLVs: a controller asks for the metrics of BSSs and stations, and an
// agent reports them.
//
// Every value here is checked for emptiness only: bytes after the last announced field
// are ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::metrics {

struct ApMetricQuery {
    using Record = tlv_ap_metric_query;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto bssid = [](auto &w, auto &e) { return w.bytes(e.bssid); };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.bssid_nr, r.ap_metric_query_bssid, bssid);
    }
};

struct ApMetrics {
    using Record = tlv_ap_metrics;
    static constexpr Policy policy = kNonEmpty;

    // The flag that travels decides whether the parameters do, so a flag field above 1
    // cannot announce parameters that are not there or hide some that are.
    template <class W, class P>
    static bool included(W &w, uint8_t flag, P &params) {
        return (flag & 1U) == 0 || w.bytes(params);
    }

    // The best-effort parameters travel whatever their flag says.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) && w.u8(r.channel_utilization) && w.u16(r.total_assoc_stas) &&
               w.packed(bits(r.is_ac_be, 7, 1), bits(r.is_ac_bk, 6, 1), bits(r.is_ac_vo, 5, 1),
                        bits(r.is_ac_vi, 4, 1)) &&
               w.bytes(r.service_param_info_be) &&
               included(w, r.is_ac_bk, r.service_param_info_bk) &&
               included(w, r.is_ac_vo, r.service_param_info_vo) &&
               included(w, r.is_ac_vi, r.service_param_info_vi);
    }
};

struct AssociatedStaLinkMetrics {
    using Record = tlv_assoc_sta_link_metrics;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto bssid = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.u32(e.time_delta) && w.u32(e.dl_mac_data_rate) &&
               w.u32(e.ul_mac_data_rate) && w.u8(e.ul_rcpi);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.addr) && w.list(r.bssid_nr, r.sta_link_metrics_bssid, bssid);
    }
};

struct UnassociatedStaLinkMetricsQuery {
    using Record = tlv_unassoc_sta_link_metrics_query;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto sta = [](auto &w, auto &e) { return w.bytes(e.addr); };
    static constexpr auto channel = [](auto &w, auto &e) {
        return w.u8(e.channel) && w.list(e.sta_mac_nr, e.sta_mac, sta);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(r.op_class) && w.list(r.ch_nr, r.unassoc_sta_link_metrics_query_ch, channel);
    }
};

// Failing to allocate the station array is not reported.
struct UnassociatedStaLinkMetricsResponse {
    using Record = tlv_unassoc_sta_link_metrics_resp;
    static constexpr Policy policy{
        .rule = LengthRule::non_empty, .empty = text::kEmpty, .array_oom = nullptr};

    static constexpr auto sta = [](auto &w, auto &e) {
        return w.bytes(e.addr) && w.u8(e.channel) && w.u32(e.time_delta) && w.u8(e.ul_rcpi);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(r.op_class) && w.list(r.sta_nr, r.unassoc_sta_link_metrics_sta, sta);
    }
};

struct AssociatedStaTrafficStats {
    using Record = tlv_assoc_sta_traffic_stats;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.addr) && w.u32(r.bytes_sent) && w.u32(r.bytes_received) &&
               w.u32(r.packets_sent) && w.u32(r.packets_received) && w.u32(r.tx_packets_err) &&
               w.u32(r.rx_packets_err) && w.u32(r.retransmission_cnt);
    }
};

extern const TlvFormat kApMetricQuery;
extern const TlvFormat kApMetrics;
extern const TlvFormat kAssociatedStaLinkMetrics;
extern const TlvFormat kUnassociatedStaLinkMetricsQuery;
extern const TlvFormat kUnassociatedStaLinkMetricsResponse;
extern const TlvFormat kAssociatedStaTrafficStats;

}  // namespace corvex::metrics
