// Policy TLVs: how a controller tells an agent whom not to steer and what to report.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::policies {

// None of these values is checked for its end: bytes after the last field are ignored.

struct SteeringPolicy {
    using Record = tlv_steering_policy;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto sta = [](auto &w, auto &e) { return w.mac(NVP(e.addr)); };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.u8(NVP_CODE(e.steering_policy, steering_policy)) &&
               w.u8(NVP(e.channel_utilization_thres)) && w.u8(NVP(e.rcpi_steering_thres));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.local_disallowed_sta_nr, NVP(r.local_disallowed_sta_macs), sta) &&
               w.list(r.btm_disallowed_sta_nr, NVP(r.btm_disallowed_sta_macs), sta) &&
               w.list(r.control_policy_radio_nr, NVP(r.control_policy), radio);
    }
};

struct MetricReportingPolicy {
    using Record = tlv_metric_report_policy;
    static constexpr Policy policy = kNonEmpty;

    // The low six bits of the flags byte are reserved; `reserved` has no part in them.
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.u8(NVP(e.rcpi_thres, rcpi_threshold)) &&
               w.u8(NVP(e.rcpi_hysteresis_margin, hysteresis_margin)) &&
               w.u8(NVP(e.channel_utilization_thres)) &&
               w.packed(bits(NVP(e.is_assoc_sta_traffic_stats, included), 7, 1),
                        bits(NVP(e.is_assoc_sta_link_metrics, included), 6, 1));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP(r.interval)) &&
               w.list(r.metric_reporting_policy_radio_nr, NVP(r.metric_reporting_policy), radio);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_POLICIES_TYPES(X) \
    X(policies, MAP_TLV_STEERING_POLICY, SteeringPolicy) \
    X(policies, MAP_TLV_METRIC_REPORTING_POLICY, MetricReportingPolicy)
// clang-format on

CORVEX_POLICIES_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::policies
