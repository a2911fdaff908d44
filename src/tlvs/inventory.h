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

    static constexpr auto service = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.service, service));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.supported_services_list, NVP(r.supported_services), service);
    }
};

struct SearchedService {
    using Record = tlv_searched_service;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.searched_services_list, NVP_CODE(r.service));
    }
};

struct RadioIdentifier {
    using Record = tlv_ap_radio_identifier;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id));
    }
};

struct OperationalBss {
    using Record = tlv_ap_oper_bss;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    // An SSID is at most 32 bytes; the record's extra byte is room for a terminator.
    static constexpr uint8_t kSsidCapacity = 32;

    static constexpr auto bss = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.text(e.ssid_len, NVP(e.ssid), kSsidCapacity);
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.list(e.bss_nr, NVP(e.bss), bss);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.radios_nr, NVP(r.radio), radio);
    }
};

struct AssociatedClients {
    using Record = tlv_assoc_client;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    static constexpr auto client = [](auto &w, auto &e) {
        return w.mac(NVP(e.client_addr)) && w.u16(NVP(e.uptime));
    };
    // The client count is 16 bits wide, on the wire as in the record.
    static constexpr auto bss = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.list(e.assoc_clients_nr, NVP(e.clients), client);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.bss_nr, NVP(r.bss), bss);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_INVENTORY_TYPES(X) \
    X(inventory, MAP_TLV_SUPPORTED_SERVICE, SupportedService) \
    X(inventory, MAP_TLV_SEARCHED_SERVICE, SearchedService) \
    X(inventory, MAP_TLV_AP_RADIO_IDENTIFIER, RadioIdentifier) \
    X(inventory, MAP_TLV_AP_OPERATIONAL_BSS, OperationalBss) \
    X(inventory, MAP_TLV_ASSOCIATED_CLIENTS, AssociatedClients)
// clang-format on

CORVEX_INVENTORY_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::inventory
