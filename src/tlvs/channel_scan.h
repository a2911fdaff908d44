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
        return w.packed(bits(r.ch_scans, 7, 1));
    }
};

struct Capability {
    using Record = tlv_ch_scan_cap;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(e.op_class) && w.blob(e.nbr_ch, e.ch);
    };
    // `reserve` has no part in the flags byte.
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.bytes(e.radio_id) && w.packed(bits(e.on_boot, 7, 1), bits(e.scan_impact, 5, 2)) &&
               w.u32(e.min_scan_interval) && w.list(e.nbr_op_classes, e.op_class, op_class);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.nbr_radios, r.radio, radio);
    }
};

struct Request {
    using Record = tlv_ch_scan_req;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(e.op_class) && w.blob(e.nbr_ch, e.ch);
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.bytes(e.radio_id) && w.list(e.nbr_op_class, e.op_class_data, op_class);
    };

    // The fresh-scan flag travels as the whole byte, unmasked.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(r.fresh_scan) && w.list(r.nbr_radios, r.radio_data, radio);
    }
};

struct Result {
    using Record = tlv_ch_scan_res;
    static constexpr Policy policy = kNonEmpty;

    // The BSS load figures follow only when the byte before them says so.
    static constexpr auto neighbor = [](auto &w, auto &e) {
        return w.bytes(e.bssid) && w.u8(e.ssid_len) && w.terminated(e.ssid_len, e.ssid) &&
               w.u8(e.signal_strength) && w.u8(e.ch_band_len) &&
               w.terminated(e.ch_band_len, e.ch_bandwidth) && w.u8(e.bss_load_elm_present) &&
               (e.bss_load_elm_present == 0 || (w.u8(e.ch_util) && w.u16(e.sta_count)));
    };

    // A failed scan has nothing to report beyond its status.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.radio_id) && w.u8(r.op_class) && w.u8(r.ch) && w.u8(r.scan_res) &&
               (r.scan_res != 0 || findings(w, r));
    }

    template <class W, class R>
    static bool findings(W &w, R &r) {
        return w.blob(r.time_len, r.timestamp) && w.u8(r.utilization) && w.u8(r.noise) &&
               w.list(r.nbr_neighbors, r.neighbor_data, neighbor) && w.u32(r.agg_scan_duration) &&
               w.packed(bits(r.scan_type, 7, 1));
    }
};

struct Timestamp {
    using Record = tlv_timestamp;
    static constexpr Policy policy = kNonEmpty;

    // Only the decoder insists on a time; a record without one still encodes, and owns no
    // buffer.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.nonzero(r.time_len, kInvalidTimeLen) &&
               (r.time_len == 0 || w.terminated(r.time_len, r.time));
    }
};

extern const TlvFormat kReportingPolicy;
extern const TlvFormat kCapability;
extern const TlvFormat kRequest;
extern const TlvFormat kResult;
extern const TlvFormat kTimestamp;

}  // namespace corvex::channel_scan
