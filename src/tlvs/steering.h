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

inline constexpr auto station = [](auto &w, auto &e) { return w.bytes(e.addr); };

struct SteeringRequest {
    using Record = tlv_steer_Req;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto target = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.u8(e.op_class) && w.u8(e.channel);
    };

    // The low five bits of the mode byte are reserved; `reserved` has no part in them.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) &&
               w.packed(bits(r.request_mode, 7, 1), bits(r.btm_disassoc_imminent, 6, 1),
                        bits(r.btm_abridged, 5, 1)) &&
               w.u16(r.steer_opp_window) && w.u16(r.btm_disassoc_timer) &&
               w.list(r.sta_list_cnt, r.steering_req_macs, station) &&
               w.list(r.target_bssid_list_cnt, r.steering_req_target_bssids, target);
    }
};

// A target BSS is named only when the station did not accept the request as it stood.
struct SteeringBtmReport {
    using Record = tlv_steer_btm_report;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) && w.bytes(r.sta_mac_addr) && w.u8(r.status_code) &&
               (r.status_code == 0 || w.bytes(r.target_bssid));
    }
};

struct ClientAssociationControl {
    using Record = tlv_client_assoc_control_req;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) && w.u8(r.assoc_control) && w.u16(r.validity_period) &&
               w.list(r.sta_list_cnt, r.client_assoc_ctrl_req_stas, station);
    }
};

struct BackhaulSteeringRequest {
    using Record = tlv_backhaul_steer_req;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 14};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.addr) && w.bytes(r.bssid) && w.u8(r.op_class) && w.u8(r.channel);
    }
};

struct BackhaulSteeringResponse {
    using Record = tlv_backhaul_steer_resp;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 13};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.addr) && w.bytes(r.bssid) && w.u8(r.res_code);
    }
};

extern const TlvFormat kSteeringRequest;
extern const TlvFormat kSteeringBtmReport;
extern const TlvFormat kClientAssociationControl;
extern const TlvFormat kBackhaulSteeringRequest;
extern const TlvFormat kBackhaulSteeringResponse;

}  // namespace corvex::steering
