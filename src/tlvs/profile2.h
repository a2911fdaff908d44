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
        return w.u8(NVP(r.profile));
    }
};

struct Profile2ApCapability {
    using Record = tlv_profile2_ap_cap;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(NVP(r.reserved)) && w.packed(bits(NVP(r.byte_counter, byte_counter), 6, 2)) &&
               w.u8(NVP(r.max_vids));
    }
};

struct Default8021QSettings {
    using Record = tlv_default_8021q_settings;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(NVP(r.primary_vid)) && w.packed(bits(NVP(r.pcp), 5, 3));
    }
};

struct TrafficSeparationPolicy {
    using Record = tlv_traffic_sep_policy;
    static constexpr Policy policy = kNonEmpty;

    // The SSID's length byte governs, so an SSID may hold a zero byte.
    static constexpr auto ssid = [](auto &w, auto &e) {
        return w.sized_text(e.ssid_len, NVP(e.ssid)) && w.u16(NVP(e.vid));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_ssid, NVP(r.data), ssid);
    }
};

struct Profile2ErrorCode {
    using Record = tlv_profile2_err_code;
    static constexpr Policy policy = kNonEmpty;

    // Only reasons 7 and 8 name the BSS they concern.

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.reason_code, profile2_error)) &&
               w.when(in_range(r.reason_code, 7, 8), [&] { return w.mac(NVP(r.bssid)); });
    }
};

struct RadioAdvancedCapabilities {
    using Record = tlv_ap_radio_adv_cap;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.packed(bits(NVP(r.combined_front_back, supported), 7, 1),
                                                  bits(NVP(r.combined_p1_p2, supported), 6, 1));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_PROFILE2_TYPES(X) \
    X(profile2, MAP_TLV_MULTIAP_PROFILE, MultiApProfile) \
    X(profile2, MAP_TLV_PROFILE2_AP_CAPABILITY, Profile2ApCapability) \
    X(profile2, MAP_TLV_DEFAULT_8021Q_SETTINGS, Default8021QSettings) \
    X(profile2, MAP_TLV_TRAFFIC_SEPARATION_POLICY, TrafficSeparationPolicy) \
    X(profile2, MAP_TLV_PROFILE2_ERR_CODE, Profile2ErrorCode) \
    X(profile2, MAP_TLV_AP_RADIO_ADV_CAPABILITY, RadioAdvancedCapabilities)
// clang-format on

CORVEX_PROFILE2_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::profile2
