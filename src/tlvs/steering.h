// Steering and association control TLVs: a controller moves client and backhaul stations
// between BSSs and blocks or admits clients; the BTM report and the backhaul steering
// response tell it how that went.
//
// The variable-length values are not checked for their end: bytes after the last field
// are ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::steering {

inline constexpr auto station = [](auto &w, auto &e) { return w.mac(NVP(e.addr)); };

struct SteeringRequest {
    using Record = tlv_steer_Req;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto target = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.u8(NVP(e.op_class)) && w.u8(NVP(e.channel));
    };

    // The low five bits of the mode byte are reserved; `reserved` has no part in them.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) &&
               w.packed(bits(NVP(r.request_mode, request_mode), 7, 1),
                        bits(NVP(r.btm_disassoc_imminent, disassociation_imminent), 6, 1),
                        bits(NVP(r.btm_abridged, abridged), 5, 1)) &&
               w.u16(NVP(r.steer_opp_window)) && w.u16(NVP(r.btm_disassoc_timer)) &&
               w.list(r.sta_list_cnt, NVP(r.steering_req_macs), station) &&
               w.list(r.target_bssid_list_cnt, NVP(r.steering_req_target_bssids), target);
    }
};

// A sender names a target BSS when the station did not accept the request as it stood.
// Peers that put the target in accepting reports and leave it out of the others are
// understood too: a receiver takes the target whenever the value holds it.
struct SteeringBtmReport {
    using Record = tlv_steer_btm_report;
    static constexpr Policy policy = kNonEmpty;
    static constexpr const char *layout_note =
        "this codec sends the target BSSID when the status is not 0, the standard layout when "
        "it is 0: a standard peer's report encodes differently";

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.mac(NVP(r.sta_mac_addr)) &&
               w.u8(NVP_CODE(r.status_code, btm_status)) &&
               w.when(read_whenever_held(is_nonzero(r.status_code)),
                      [&] { return w.mac(NVP(r.target_bssid)); });
    }
};

struct ClientAssociationControl {
    using Record = tlv_client_assoc_control_req;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.u8(NVP_CODE(r.assoc_control, association_control)) &&
               w.u16(NVP(r.validity_period)) &&
               w.list(r.sta_list_cnt, NVP(r.client_assoc_ctrl_req_stas), station);
    }
};

struct BackhaulSteeringRequest {
    using Record = tlv_backhaul_steer_req;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 14};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.addr)) && w.mac(NVP(r.bssid)) && w.u8(NVP(r.op_class)) &&
               w.u8(NVP(r.channel));
    }
};

struct BackhaulSteeringResponse {
    using Record = tlv_backhaul_steer_resp;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 13};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.addr)) && w.mac(NVP(r.bssid)) &&
               w.u8(NVP_CODE(r.res_code, backhaul_steering_result));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_STEERING_TYPES(X) \
    X(steering, MAP_TLV_STEERING_REQUEST, SteeringRequest) \
    X(steering, MAP_TLV_STEERING_BTM_REPORT, SteeringBtmReport) \
    X(steering, MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST, ClientAssociationControl) \
    X(steering, MAP_TLV_BACKHAUL_STEERING_REQUEST, BackhaulSteeringRequest) \
    X(steering, MAP_TLV_BACKHAUL_STEERING_RESPONSE, BackhaulSteeringResponse)
// clang-format on

CORVEX_STEERING_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::steering
