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

    static constexpr auto sta = [](auto &w, auto &e) { return w.bytes(e.mac); };
    static constexpr auto target = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.u8(e.bss_op_class) && w.u8(e.bss_ch) && w.u8(e.reason_code);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) &&
               w.packed(bits(r.req_mode, 7, 1), bits(r.btm_imminent_bit, 6, 1),
                        bits(r.btm_abridged_bit, 5, 1)) &&
               w.u16(r.steering_opt_win) && w.u16(r.btm_dis_timer) &&
               w.list(r.sta_list_count, r.sta_mac, sta) &&
               w.list(r.target_bssid_count, r.target_data, target);
    }
};

struct UnsuccessfulAssociationPolicy {
    using Record = tlv_unsuccess_assoc_policy;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.packed(bits(r.report, 7, 1)) && w.u32(r.max_reporting_rate);
    }
};

struct StatusCode {
    using Record = tlv_status_code;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(r.status_code);
    }
};

struct ReasonCode {
    using Record = tlv_reason_code;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(r.reason_code);
    }
};

extern const TlvFormat kSteeringRequest;
extern const TlvFormat kUnsuccessfulAssociationPolicy;
extern const TlvFormat kStatusCode;
extern const TlvFormat kReasonCode;

}  // namespace corvex::profile2_steering
