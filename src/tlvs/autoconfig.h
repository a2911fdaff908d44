// AP autoconfiguration TLVs: the role and frequency band a search is for and a responder
// supports, and the Wi-Fi Simple Configuration frame, which the codec carries unread.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::autoconfig {

// The decoder takes any byte; the encoder sends only the values that have a meaning.
inline constexpr uint8_t kRegistrar = 0;    // the only role there is
inline constexpr uint8_t kHighestBand = 2;  // 0: 2.4 GHz, 1: 5 GHz, 2: 60 GHz

inline constexpr Policy kOneByte{.rule = LengthRule::exact, .fixed = 1};

struct SearchedRole {
    using Record = tlv_searched_role;
    static constexpr Policy policy = kOneByte;
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.at_most(r.role, kRegistrar);
    }
};

struct AutoconfigFreqBand {
    using Record = tlv_autoconf_freq_band;
    static constexpr Policy policy = kOneByte;
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.at_most(r.freq_band, kHighestBand);
    }
};

struct SupportedRole {
    using Record = tlv_supported_role;
    static constexpr Policy policy{
        .rule = LengthRule::exact, .fixed = 1, .encode_oom = text::kOomSpaced};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.at_most(r.role, kRegistrar);
    }
};

struct SupportedFreqBand {
    using Record = tlv_supported_freq_band;
    static constexpr Policy policy = kOneByte;
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.at_most(r.freq_band, kHighestBand);
    }
};

// The frame is the whole value, of any length, empty included.
struct Wsc {
    using Record = tlv_wsc;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.rest_bytes(r.wsc_frame_size, r.wsc_frame);
    }
};

extern const TlvFormat kSearchedRole;
extern const TlvFormat kAutoconfigFreqBand;
extern const TlvFormat kSupportedRole;
extern const TlvFormat kSupportedFreqBand;
extern const TlvFormat kWsc;

}  // namespace corvex::autoconfig
