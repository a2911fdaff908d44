// Service and BSS inventory TLVs: the services a device offers or looks for, its radios,
// their operating BSSs and the clients associated with them.
//
// None of these values is checked for its end: bytes after the last announced field are
// ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::inventory {

struct SupportedService {
    using Record = tlv_supp_service;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    static constexpr auto service = [](auto &w, auto &e) { return w.u8(e.service); };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.supported_services_list, r.supported_services, service);
    }
};

struct SearchedService {
    using Record = tlv_searched_service;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.blob(r.searched_services_list, r.service);
    }
};

struct RadioIdentifier {
    using Record = tlv_ap_radio_identifier;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id);
    }
};

struct OperationalBss {
    using Record = tlv_ap_oper_bss;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    // An SSID is at most 32 bytes; the record's extra byte is room for a terminator.
    static constexpr uint8_t kSsidCapacity = 32;

    static constexpr auto bss = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.text(e.ssid_len, e.ssid, kSsidCapacity);
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.bytes(e.radio_id) && w.list(e.bss_nr, e.bss, bss);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.radios_nr, r.radio, radio);
    }
};

struct AssociatedClients {
    using Record = tlv_assoc_client;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    static constexpr auto client = [](auto &w, auto &e) {
        return w.bytes(e.client_addr) && w.u16(e.uptime);
    };
    // The client count is 16 bits wide, on the wire as in the record.
    static constexpr auto bss = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.list(e.assoc_clients_nr, e.clients, client);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.bss_nr, r.bss, bss);
    }
};

extern const TlvFormat kSupportedService;
extern const TlvFormat kSearchedService;
extern const TlvFormat kRadioIdentifier;
extern const TlvFormat kOperationalBss;
extern const TlvFormat kAssociatedClients;

}  // namespace corvex::inventory
