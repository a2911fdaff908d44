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
inline constexpr Policy kOneByteSpaced{
    .rule = LengthRule::exact, .fixed = 1, .encode_oom = text::kOomSpaced};

// A value of one byte: any byte decodes, the encoder refuses values above the limit.
template <class R, uint8_t R::*Field, uint8_t Limit, const Policy &P = kOneByte>
struct OneByte {
    using Record = R;
    static constexpr Policy policy = P;
    template <class W, class Rec>
    static bool walk(W &w, Rec &r) {
        return w.at_most(r.*Field, Limit);
    }
};

using SearchedRole = OneByte<tlv_searched_role, &tlv_searched_role::role, kRegistrar>;
using AutoconfigFreqBand =
    OneByte<tlv_autoconf_freq_band, &tlv_autoconf_freq_band::freq_band, kHighestBand>;
using SupportedRole =
    OneByte<tlv_supported_role, &tlv_supported_role::role, kRegistrar, kOneByteSpaced>;
using SupportedFreqBand =
    OneByte<tlv_supported_freq_band, &tlv_supported_freq_band::freq_band, kHighestBand>;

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
