// Beacon metrics TLVs: a controller asks for a station's beacon measurements on given
// channels, and the report comes back as raw measurement elements.
//
// Neither value is checked for its end: bytes after the last field are ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::beacon {

struct BeaconMetricsQuery {
    using Record = tlv_beacon_metrics_query;
    static constexpr Policy policy = kNonEmpty;

    // An SSID is at most 32 bytes; the record's extra byte is room for a terminator.
    static constexpr uint8_t kSsidCapacity = 32;

    // The report's length byte counts its operating class as well as its channels.
    static constexpr auto ch_report = [](auto &w, auto &e) {
        return w.u8(e.report_len) && w.u8(e.op_class) &&
               w.blob_sized_by(e.report_len, sizeof e.op_class, e.ch_list);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.sta_addr) && w.u8(r.op_class) && w.u8(r.channel) && w.bytes(r.bssid) &&
               w.u8(r.reporting_detail) && w.text(r.ssid_len, r.ssid, kSsidCapacity) &&
               w.list(r.ch_reports_nr, r.ch_report, ch_report) &&
               w.blob(r.elem_ids_nr, r.elem_list);
    }
};

// The report elements are kept as one byte run; the codec does not look into them.
struct BeaconMetricsResponse {
    using Record = tlv_beacon_metrics_resp;
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.sta_addr) && w.u8(r.reserved) && w.blob(r.report_elems_nr, r.report_elem);
    }
};

extern const TlvFormat kBeaconMetricsQuery;
extern const TlvFormat kBeaconMetricsResponse;

}  // namespace corvex::beacon
