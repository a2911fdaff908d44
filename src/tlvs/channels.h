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
        return w.u8(e.op_class) && w.blob(e.channel_nr, e.channel_list) &&
               w.packed(bits(e.preference, 4, 4), bits(e.preference_reason, 0, 4));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) && w.list(r.ch_preference_op_class_nr, r.op_class, op_class);
    }
};

struct RadioOperationRestriction {
    using Record = tlv_radio_oper_restrict;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto channel = [](auto &w, auto &e) {
        return w.u8(e.channel) && w.u8(e.min_freq_sep);
    };
    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(e.op_class) && w.list(e.channel_nr, e.restricted_channels, channel);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) &&
               w.list(r.op_restricted_op_class_nr, r.restricted_op_class, op_class);
    }
};

struct TransmitPowerLimit {
    using Record = tlv_tx_power_limit;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) && w.u8(r.tx_power_limit);
    }
};

struct ChannelSelectionResponse {
    using Record = tlv_ch_selection_resp;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) && w.u8(r.response_code);
    }
};

struct OperatingChannelReport {
    using Record = tlv_oper_ch_report;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(e.op_class) && w.u8(e.channel);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) && w.list(r.op_ch_op_class_nr, r.op_ch_op_class, op_class) &&
               w.u8(r.curr_tx_power);
    }
};

extern const TlvFormat kChannelPreference;
extern const TlvFormat kRadioOperationRestriction;
extern const TlvFormat kTransmitPowerLimit;
extern const TlvFormat kChannelSelectionResponse;
extern const TlvFormat kOperatingChannelReport;

}  // namespace corvex::channels
