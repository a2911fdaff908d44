// Channel management TLVs: how a controller and an agent agree on the channels and the
// transmit power of a radio.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::channels {

// None of these values is checked for its end: bytes after the last field are ignored.

struct ChannelPreference {
    using Record = tlv_channel_pref;
    static constexpr Policy policy = kNonEmpty;

    // The preference byte follows every operating class, also one without channels.
    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.bytes(e.channel_nr, NVP_CHANNELS(e.channel_list)) &&
               w.packed(bits(NVP(e.preference, preference), 4, 4),
                        bits(NVP_CODE(e.preference_reason, preference_reason), 0, 4));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) &&
               w.list(r.ch_preference_op_class_nr, NVP(r.op_class), op_class);
    }
};

struct RadioOperationRestriction {
    using Record = tlv_radio_oper_restrict;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto channel = [](auto &w, auto &e) {
        return w.u8(NVP(e.channel)) && w.u8(NVP(e.min_freq_sep));
    };
    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.list(e.channel_nr, NVP(e.restricted_channels), channel);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) &&
               w.list(r.op_restricted_op_class_nr, NVP(r.restricted_op_class), op_class);
    }
};

struct TransmitPowerLimit {
    using Record = tlv_tx_power_limit;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.u8(NVP(r.tx_power_limit));
    }
};

struct ChannelSelectionResponse {
    using Record = tlv_ch_selection_resp;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) &&
               w.u8(NVP_CODE(r.response_code, channel_selection_response));
    }
};

struct OperatingChannelReport {
    using Record = tlv_oper_ch_report;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.u8(NVP(e.channel));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) &&
               w.list(r.op_ch_op_class_nr, NVP(r.op_ch_op_class), op_class) &&
               w.u8(NVP(r.curr_tx_power));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_CHANNELS_TYPES(X) \
    X(channels, MAP_TLV_CHANNEL_PREFERENCE, ChannelPreference) \
    X(channels, MAP_TLV_RADIO_OPERATION_RESTRICTION, RadioOperationRestriction) \
    X(channels, MAP_TLV_TRANSMIT_POWER_LIMIT, TransmitPowerLimit) \
    X(channels, MAP_TLV_CHANNEL_SELECTION_RESPONSE, ChannelSelectionResponse) \
    X(channels, MAP_TLV_OPERATING_CHANNEL_REPORT, OperatingChannelReport)
// clang-format on

CORVEX_CHANNELS_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::channels
