// Client TLVs: which BSS a client is on, what it can do, when it comes and goes, and the
// bare address of a station.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::clients {

struct ClientInfo {
    using Record = tlv_client_info;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 12};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.mac(NVP(r.client_addr));
    }
};

// The frame body follows only a result code of 0, and only then does the record own it.
// Failing to allocate the body is not reported. Bytes after the body are ignored.
struct ClientCapabilityReport {
    using Record = tlv_client_cap_report;
    static constexpr Policy policy{
        .rule = LengthRule::non_empty, .empty = text::kEmpty, .array_oom = nullptr};
    static constexpr const char *layout_note =
        "this codec reads a length byte in front of the frame body, which the standard layout "
        "does not have: a standard peer's frame body is cut or refused";
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.result_code, client_capability_result)) &&
               w.when(is_zero(r.result_code),
                      [&] { return w.bytes(own_length, NVP(r.frame_body)); });
    }
};

struct ClientAssociationEvent {
    using Record = tlv_client_assoc_event;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 13};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.client_addr)) && w.mac(NVP(r.bssid)) &&
               w.packed(bits(NVP(r.assoc_event, association_event), 7, 1));
    }
};

struct StaMacAddress {
    using Record = tlv_sta_mac;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.addr));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_CLIENTS_TYPES(X) \
    X(clients, MAP_TLV_CLIENT_INFO, ClientInfo) \
    X(clients, MAP_TLV_CLIENT_CAPABILITY_REPORT, ClientCapabilityReport) \
    X(clients, MAP_TLV_CLIENT_ASSOCIATION_EVENT, ClientAssociationEvent) \
    X(clients, MAP_TLV_STA_MAC_ADDRESS, StaMacAddress)
// clang-format on

CORVEX_CLIENTS_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::clients
