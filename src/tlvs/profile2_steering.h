// Profile-2 steering and association policy TLVs: a steering request that gives a reason
// per target, whether to report failed associations, and the bare status and reason codes.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::profile2_steering {

// None of these values is checked for its end: bytes after the last field are ignored.

struct SteeringRequest {
    using Record = tlv_profile2_steer_req;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto sta = [](auto &w, auto &e) { return w.mac(NVP(e.mac)); };
    static constexpr auto target = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.u8(NVP(e.bss_op_class)) && w.u8(NVP(e.bss_ch)) &&
               w.u8(NVP_CODE(e.reason_code));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) &&
               w.packed(bits(NVP(r.req_mode, request_mode), 7, 1),
                        bits(NVP(r.btm_imminent_bit, disassociation_imminent), 6, 1),
                        bits(NVP(r.btm_abridged_bit, abridged), 5, 1)) &&
               w.u16(NVP(r.steering_opt_win)) && w.u16(NVP(r.btm_dis_timer)) &&
               w.list(r.sta_list_count, NVP(r.sta_mac), sta) &&
               w.list(r.target_bssid_count, NVP(r.target_data), target);
    }
};

struct UnsuccessfulAssociationPolicy {
    using Record = tlv_unsuccess_assoc_policy;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.packed(bits(NVP(r.report, unsuccessful_association_report), 7, 1)) &&
               w.u32(NVP(r.max_reporting_rate));
    }
};

struct StatusCode {
    using Record = tlv_status_code;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(NVP_CODE(r.status_code, ieee80211_status));
    }
};

struct ReasonCode {
    using Record = tlv_reason_code;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(NVP_CODE(r.reason_code, ieee80211_reason));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_PROFILE2_STEERING_TYPES(X) \
    X(profile2_steering, MAP_TLV_PROFILE2_STEERING_REQ, SteeringRequest) \
    X(profile2_steering, MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY, UnsuccessfulAssociationPolicy) \
    X(profile2_steering, MAP_TLV_STATUS_CODE, StatusCode) \
    X(profile2_steering, MAP_TLV_REASON_CODE, ReasonCode)
// clang-format on

CORVEX_PROFILE2_STEERING_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::profile2_steering
