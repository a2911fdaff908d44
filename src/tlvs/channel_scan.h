// Channel scan TLVs: whether and how an agent's radios scan, a controller's request for a
// scan, the results of one, and the time they were taken.
//
// None of these values is checked for its end: bytes after the last field are ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::channel_scan {

// A timestamp TLV must carry at least one byte of time.
inline constexpr const char *kInvalidTimeLen = "Invalid time len!\n";

struct ReportingPolicy {
    using Record = tlv_ch_scan_rep_policy;
    static constexpr Policy policy = kNonEmpty;
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.packed(bits(NVP(r.ch_scans, independent_scans), 7, 1));
    }
};

struct Capability {
    using Record = tlv_ch_scan_cap;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.bytes(e.nbr_ch, NVP_CHANNELS(e.ch));
    };
    // `reserve` has no part in the flags byte.
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) &&
               w.packed(bits(NVP(e.on_boot, scan_on_boot), 7, 1),
                        bits(NVP(e.scan_impact, scan_impact), 5, 2)) &&
               w.u32(NVP(e.min_scan_interval)) &&
               w.list(e.nbr_op_classes, NVP(e.op_class), op_class);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_radios, NVP(r.radio), radio);
    }
};

struct Request {
    using Record = tlv_ch_scan_req;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.bytes(e.nbr_ch, NVP_CHANNELS(e.ch));
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.list(e.nbr_op_class, NVP(e.op_class_data), op_class);
    };

    // The fresh-scan flag travels as the whole byte, unmasked; it means bit 7.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_HIGH_BIT(r.fresh_scan)) && w.list(r.nbr_radios, NVP(r.radio_data), radio);
    }
};

struct Result {
    using Record = tlv_ch_scan_res;
    static constexpr Policy policy = kNonEmpty;

    // The BSS load figures follow only when the byte before them says so: for this codec
    // any byte but 0, for a standard peer its bit 7.
    static constexpr auto neighbor = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.sized_text(e.ssid_len, NVP(e.ssid)) &&
               w.u8(NVP(e.signal_strength)) && w.sized_text(e.ch_band_len, NVP(e.ch_bandwidth)) &&
               w.u8(NVP_HIGH_BIT(e.bss_load_elm_present)) &&
               w.when(is_nonzero(e.bss_load_elm_present),
                      [&] { return w.u8(NVP(e.ch_util)) && w.u16(NVP(e.sta_count)); });
    };

    // A failed scan has nothing to report beyond its status.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.u8(NVP(r.op_class)) && w.u8(NVP(r.ch)) &&
               w.u8(NVP_CODE(r.scan_res, scan_status)) &&
               w.when(is_zero(r.scan_res), [&] { return findings(w, r); });
    }

    template <class W, class R>
    static bool findings(W &w, R &r) {
        return w.bytes(r.time_len, NVP_TEXT(r.timestamp)) && w.u8(NVP(r.utilization)) &&
               w.u8(NVP(r.noise)) && w.list(r.nbr_neighbors, NVP(r.neighbor_data), neighbor) &&
               w.u32(NVP(r.agg_scan_duration)) && w.packed(bits(NVP(r.scan_type, scan_type), 7, 1));
    }
};

struct Timestamp {
    using Record = tlv_timestamp;
    static constexpr Policy policy = kNonEmpty;

    // Only the decoder insists on a time; a record without one still encodes, and owns no
    // buffer.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.sized_text(r.time_len, NVP(r.time), kInvalidTimeLen);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_CHANNEL_SCAN_TYPES(X) \
    X(channel_scan, MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY, ReportingPolicy) \
    X(channel_scan, MAP_TLV_CHANNEL_SCAN_CAPABILITY, Capability) \
    X(channel_scan, MAP_TLV_CHANNEL_SCAN_REQ, Request) \
    X(channel_scan, MAP_TLV_CHANNEL_SCAN_RES, Result) \
    X(channel_scan, MAP_TLV_TIMESTAMP, Timestamp)
// clang-format on

CORVEX_CHANNEL_SCAN_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::channel_scan
