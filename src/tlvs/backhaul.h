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
        return w.bytes(r.radio_id) && w.packed(bits(r.mac_include, 7, 1)) &&
               ((r.mac_include & 1U) != 0 ? w.bytes(r.mac) : true);
    }
};

struct BackhaulBssConfig {
    using Record = tlv_backhaul_bss_config;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.bssid) && w.packed(bits(r.p1, 7, 1), bits(r.p2, 6, 1));
    }
};

extern const TlvFormat kBackhaulStaRadioCapability;
extern const TlvFormat kBackhaulBssConfig;

}  // namespace corvex::backhaul
