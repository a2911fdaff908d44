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
        return w.bytes(r.bssid) && w.bytes(r.client_addr);
    }
};

// The frame body follows only a result code of 0, and only then does the record own it.
// Failing to allocate the body is not reported. Bytes after the body are ignored.
struct ClientCapabilityReport {
    using Record = tlv_client_cap_report;
    static constexpr Policy policy{
        .rule = LengthRule::non_empty, .empty = text::kEmpty, .array_oom = nullptr};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(r.result_code) && (r.result_code != 0 || w.self_sized(r.frame_body));
    }
};

struct ClientAssociationEvent {
    using Record = tlv_client_assoc_event;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 13};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.client_addr) && w.bytes(r.bssid) && w.packed(bits(r.assoc_event, 7, 1));
    }
};

struct StaMacAddress {
    using Record = tlv_sta_mac;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.addr);
    }
};

extern const TlvFormat kClientInfo;
extern const TlvFormat kClientCapabilityReport;
extern const TlvFormat kClientAssociationEvent;
extern const TlvFormat kStaMacAddress;

}  // namespace corvex::clients
