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

// Values of one byte: any byte decodes, the encoder refuses values without a meaning.
template <class R, uint8_t Limit, const Policy &P = kOneByte>
struct OneByte {
    using Record = R;
    static constexpr Policy policy = P;
    template <class W, class Rec>
    static bool walk(W &w, Rec &r) {
        if constexpr (requires { r.role; }) {
            return w.at_most(NVP_CODE(r.role, registrar_role), Limit);
        } else {
            return w.at_most(NVP_CODE(r.freq_band, freq_band), Limit);
        }
    }
};

using SearchedRole = OneByte<tlv_searched_role, kRegistrar>;
using AutoconfigFreqBand = OneByte<tlv_autoconf_freq_band, kHighestBand>;
using SupportedRole = OneByte<tlv_supported_role, kRegistrar, kOneByteSpaced>;
using SupportedFreqBand = OneByte<tlv_supported_freq_band, kHighestBand>;

// The frame is the whole value, of any length, empty included.
struct Wsc {
    using Record = tlv_wsc;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(rest(r.wsc_frame_size), NVP_WSC(r.wsc_frame));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_AUTOCONFIG_TYPES(X) \
    X(autoconfig, TLV_TYPE_SEARCHED_ROLE, SearchedRole) \
    X(autoconfig, TLV_TYPE_AUTOCONFIG_FREQ_BAND, AutoconfigFreqBand) \
    X(autoconfig, TLV_TYPE_SUPPORTED_ROLE, SupportedRole) \
    X(autoconfig, TLV_TYPE_SUPPORTED_FREQ_BAND, SupportedFreqBand) \
    X(autoconfig, TLV_TYPE_WSC, Wsc)
// clang-format on

CORVEX_AUTOCONFIG_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::autoconfig
