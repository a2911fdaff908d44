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

    static constexpr auto bssid = [](auto &w, auto &e) { return w.mac(NVP(e.bssid)); };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.bssid_nr, NVP(r.ap_metric_query_bssid), bssid);
    }
};

struct ApMetrics {
    using Record = tlv_ap_metrics;
    static constexpr Policy policy = kNonEmpty;

    // The flag that travels decides whether the parameters do, so a flag field above 1
    // cannot announce parameters that are not there or hide some that are.

    // The best-effort parameters travel whatever their flag says.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.u8(NVP(r.channel_utilization)) &&
               w.u16(NVP(r.total_assoc_stas)) &&
               w.packed(
                   bits(NVP(r.is_ac_be, included), 7, 1), bits(NVP(r.is_ac_bk, included), 6, 1),
                   bits(NVP(r.is_ac_vo, included), 5, 1), bits(NVP(r.is_ac_vi, included), 4, 1)) &&
               w.bytes(NVP(r.service_param_info_be)) &&
               w.when(low_bit_set(r.is_ac_bk),
                      [&] { return w.bytes(NVP(r.service_param_info_bk)); }) &&
               w.when(low_bit_set(r.is_ac_vo),
                      [&] { return w.bytes(NVP(r.service_param_info_vo)); }) &&
               w.when(low_bit_set(r.is_ac_vi),
                      [&] { return w.bytes(NVP(r.service_param_info_vi)); });
    }
};

struct AssociatedStaLinkMetrics {
    using Record = tlv_assoc_sta_link_metrics;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto bssid = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.u32(NVP(e.time_delta)) && w.u32(NVP(e.dl_mac_data_rate)) &&
               w.u32(NVP(e.ul_mac_data_rate)) && w.u8(NVP(e.ul_rcpi));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.addr)) && w.list(r.bssid_nr, NVP(r.sta_link_metrics_bssid), bssid);
    }
};

struct UnassociatedStaLinkMetricsQuery {
    using Record = tlv_unassoc_sta_link_metrics_query;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto sta = [](auto &w, auto &e) { return w.mac(NVP(e.addr)); };
    static constexpr auto channel = [](auto &w, auto &e) {
        return w.u8(NVP(e.channel)) && w.list(e.sta_mac_nr, NVP(e.sta_mac), sta);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP(r.op_class)) &&
               w.list(r.ch_nr, NVP(r.unassoc_sta_link_metrics_query_ch), channel);
    }
};

// Failing to allocate the station array is not reported.
struct UnassociatedStaLinkMetricsResponse {
    using Record = tlv_unassoc_sta_link_metrics_resp;
    static constexpr Policy policy{
        .rule = LengthRule::non_empty, .empty = text::kEmpty, .array_oom = nullptr};

    static constexpr auto sta = [](auto &w, auto &e) {
        return w.mac(NVP(e.addr)) && w.u8(NVP(e.channel)) && w.u32(NVP(e.time_delta)) &&
               w.u8(NVP(e.ul_rcpi));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP(r.op_class)) && w.list(r.sta_nr, NVP(r.unassoc_sta_link_metrics_sta), sta);
    }
};

struct AssociatedStaTrafficStats {
    using Record = tlv_assoc_sta_traffic_stats;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.addr)) && w.u32(NVP(r.bytes_sent)) && w.u32(NVP(r.bytes_received)) &&
               w.u32(NVP(r.packets_sent)) && w.u32(NVP(r.packets_received)) &&
               w.u32(NVP(r.tx_packets_err)) && w.u32(NVP(r.rx_packets_err)) &&
               w.u32(NVP(r.retransmission_cnt));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_METRICS_TYPES(X) \
    X(metrics, MAP_TLV_AP_METRIC_QUERY, ApMetricQuery) \
    X(metrics, MAP_TLV_AP_METRICS, ApMetrics) \
    X(metrics, MAP_TLV_ASSOCIATED_STA_LINK_METRICS, AssociatedStaLinkMetrics) \
    X(metrics, MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY, UnassociatedStaLinkMetricsQuery) \
    X(metrics, MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE, UnassociatedStaLinkMetricsResponse) \
    X(metrics, MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS, AssociatedStaTrafficStats)
// clang-format on

CORVEX_METRICS_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::metrics
