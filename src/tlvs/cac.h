// Channel availability check (CAC) TLVs: a controller asks radios to check channels for
// radar or to stop checking, and agents report the outcome, the state of their channels
// and what checks they can run.
//
// Counts are single bytes. Two numbers travel in 3 bytes, least significant byte first:
// the countdown of a status report and the duration of a capability. None of these values
// is checked for its end: bytes after the last field are ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::cac {

struct Request {
    using Record = tlv_cac_req;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.u8(NVP(e.op_class)) && w.u8(NVP(e.ch)) &&
               w.packed(bits(NVP_CODE(e.cac_method, cac_method), 5, 3),
                        bits(NVP_CODE(e.cac_comp_action, cac_completion_action), 3, 2));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_radios, NVP(r.radio_data), radio);
    }
};

struct Termination {
    using Record = tlv_cac_term;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.u8(NVP(e.op_class)) && w.u8(NVP(e.ch));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_radio, NVP(r.radio_data), radio);
    }
};

// This format reports its failures in texts of its own, one for each site.
struct CompletionReport {
    using Record = tlv_cac_comp_report;
    static constexpr Policy policy{.rule = LengthRule::non_empty,
                                   .empty = text::kEmptySpaced,
                                   .record_oom = text::kOomSpaced,
                                   .array_oom = text::kOom,
                                   .encode_oom = text::kOomSpaced};

    static constexpr auto pair = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class_detected)) && w.u8(NVP(e.ch_detected));
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.u8(NVP(e.op_class)) && w.u8(NVP(e.ch)) &&
               w.u8(NVP_CODE(e.completion_status, cac_completion_status)) &&
               w.list(e.nbr_pairs, NVP(e.pair_data), pair);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_radios, NVP(r.radio_data), radio, text::kOomPlain);
    }
};

struct StatusReport {
    using Record = tlv_cac_status_report;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto timed = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.u8(NVP(e.ch)) && w.u16(NVP(e.time));
    };
    // The third byte of a countdown is sent as 0 and not kept.
    static constexpr auto counting_down = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.u8(NVP(e.ch)) && w.u24le(NVP(e.time));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_available_ch, NVP(r.ch_data), timed) &&
               w.list(r.nbr_pairs_duration, NVP(r.duration_pair_data), timed) &&
               w.list(r.nbr_pairs_coundown, NVP(r.count_pair_data), counting_down);
    }
};

struct Capability {
    using Record = tlv_cac_cap;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.bytes(e.nbr_ch, NVP_CHANNELS(e.ch));
    };
    static constexpr auto cac_type = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.cac_method_supported, cac_method)) && w.u24le(NVP(e.duration)) &&
               w.list(e.nbr_op_classes, NVP(e.op_class_data), op_class);
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.list(e.nbr_cac_types, NVP(e.cac_data), cac_type);
    };

    // The two characters of the country code make one big-endian number.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u16(NVP_CODE(r.country_code)) && w.list(r.nbr_radios, NVP(r.radio_data), radio);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_CAC_TYPES(X) \
    X(cac, MAP_TLV_CAC_REQ, Request) \
    X(cac, MAP_TLV_CAC_TERMINATION, Termination) \
    X(cac, MAP_TLV_CAC_COMPLETION_REPORT, CompletionReport) \
    X(cac, MAP_TLV_CAC_STATUS_REPORT, StatusReport) \
    X(cac, MAP_TLV_CAC_CAPABILITY, Capability)
// clang-format on

CORVEX_CAC_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::cac
