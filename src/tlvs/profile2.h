// Profile-2 capability and traffic separation TLVs: the profile a device implements, what
// its APs and radios can do beyond profile 1, and the VLANs its SSIDs are mapped to.
//
// None of these values is checked for its end: bytes after the last field are ignored.
// Bits that carry no field are sent as 0 and ignored on receipt.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::profile2 {

struct MultiApProfile {
    using Record = tlv_map_profile;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 1};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(r.profile);
    }
};

struct Profile2ApCapability {
    using Record = tlv_profile2_ap_cap;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(r.reserved) && w.packed(bits(r.byte_counter, 6, 2)) && w.u8(r.max_vids);
    }
};

struct Default8021QSettings {
    using Record = tlv_default_8021q_settings;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(r.primary_vid) && w.packed(bits(r.pcp, 5, 3));
    }
};

struct TrafficSeparationPolicy {
    using Record = tlv_traffic_sep_policy;
    static constexpr Policy policy = kNonEmpty;

    // The SSID's length byte governs, so an SSID may hold a zero byte.
    static constexpr auto ssid = [](auto &w, auto &e) {
        return w.u8(e.ssid_len) && w.terminated(e.ssid_len, e.ssid) && w.u16(e.vid);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_ssid, r.data, ssid);
    }
};

struct Profile2ErrorCode {
    using Record = tlv_profile2_err_code;
    static constexpr Policy policy = kNonEmpty;

    // Only these two reasons name the BSS they concern.
    static constexpr bool names_a_bss(uint8_t reason_code) {
        return reason_code == 7 || reason_code == 8;
    }

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(r.reason_code) && (names_a_bss(r.reason_code) ? w.bytes(r.bssid) : true);
    }
};

struct RadioAdvancedCapabilities {
    using Record = tlv_ap_radio_adv_cap;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) &&
               w.packed(bits(r.combined_front_back, 7, 1), bits(r.combined_p1_p2, 6, 1));
    }
};

extern const TlvFormat kMultiApProfile;
extern const TlvFormat kProfile2ApCapability;
extern const TlvFormat kDefault8021QSettings;
extern const TlvFormat kTrafficSeparationPolicy;
extern const TlvFormat kProfile2ErrorCode;
extern const TlvFormat kRadioAdvancedCapabilities;

}  // namespace corvex::profile2
