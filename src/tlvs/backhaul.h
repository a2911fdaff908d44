// Backhaul configuration TLVs: a radio that can serve as a backhaul station, and which
// profiles of backhaul station a backhaul BSS admits.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::backhaul {

// Neither value is checked for its end: bytes after the last field are ignored.

struct BackhaulStaRadioCapability {
    using Record = tlv_backhaul_sta_radio_cap;
    static constexpr Policy policy = kNonEmpty;

    // The MAC address follows exactly when the flag bit that travels is set, so that a
    // receiver finds it where the flag says: a flag of 2 sends neither bit nor address.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.packed(bits(NVP(r.mac_include, included), 7, 1)) &&
               w.when(low_bit_set(r.mac_include), [&] { return w.mac(NVP(r.mac)); });
    }
};

struct BackhaulBssConfig {
    using Record = tlv_backhaul_bss_config;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.packed(bits(NVP(r.p1, association_disallowed), 7, 1),
                                               bits(NVP(r.p2, association_disallowed), 6, 1));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_BACKHAUL_TYPES(X) \
    X(backhaul, MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY, BackhaulStaRadioCapability) \
    X(backhaul, MAP_TLV_BACKHAUL_BSS_CONFIG, BackhaulBssConfig)
// clang-format on

CORVEX_BACKHAUL_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::backhaul
