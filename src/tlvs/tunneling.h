// Association status and tunnelling TLVs: whether an agent's BSSs take new associations,
// and the three TLVs that carry a frame received from a station on to the controller.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::tunneling {

// Bytes after the last announced BSS are ignored.
struct AssociationStatusNotification {
    using Record = tlv_assoc_status_notif;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto bss = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) &&
               w.u8(NVP_CODE(e.association_allowance, association_allowance));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_bssid, NVP(r.data), bss);
    }
};

struct SourceInfo {
    using Record = tlv_source_info;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.mac));
    }
};

struct TunneledMessageType {
    using Record = tlv_tunnel_msg_type;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 1};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.tunnel_protocol_type, tunneled_protocol));
    }
};

// The frame body is the whole value, and its length is the record's own tlv_len: the
// decoder sets it from the declared length, the encoder sends that many bytes. So two of
// these records are equal only when their tlv_len agree as well.
struct Tunneled {
    using Record = tlv_tunneled;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(rest(r.tlv_len), NVP(r.frame_body));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_TUNNELING_TYPES(X) \
    X(tunneling, MAP_TLV_ASSOCIATION_STATUS_NOTIF, AssociationStatusNotification) \
    X(tunneling, MAP_TLV_SOURCE_INFO, SourceInfo) \
    X(tunneling, MAP_TLV_TUNNELED_MSG_TYPE, TunneledMessageType) \
    X(tunneling, MAP_TLV_TUNNELED, Tunneled)
// clang-format on

CORVEX_TUNNELING_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::tunneling
