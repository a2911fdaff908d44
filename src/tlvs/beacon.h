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
        return w.u8(NVP_SIZE(e.report_len)) && w.u8(NVP(e.op_class)) &&
               w.bytes(sized_by(e.report_len, sizeof e.op_class), NVP_CHANNELS(e.ch_list));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.sta_addr)) && w.u8(NVP(r.op_class)) && w.u8(NVP(r.channel)) &&
               w.mac(NVP(r.bssid)) && w.u8(NVP_CODE(r.reporting_detail, reporting_detail)) &&
               w.text(r.ssid_len, NVP(r.ssid), kSsidCapacity) &&
               w.list(r.ch_reports_nr, NVP(r.ch_report), ch_report) &&
               w.bytes(r.elem_ids_nr, NVP(r.elem_list));
    }
};

// The report elements are kept as one byte run; the codec does not look into them.
struct BeaconMetricsResponse {
    using Record = tlv_beacon_metrics_resp;
    static constexpr Policy policy = kNonEmpty;
    static constexpr const char *layout_note =
        "this codec reads the count as a number of bytes, the standard layout as a number of "
        "elements: a standard peer's report is cut or refused";

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.sta_addr)) && w.u8(NVP(r.reserved)) &&
               w.bytes(r.report_elems_nr, NVP(r.report_elem));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_BEACON_TYPES(X) \
    X(beacon, MAP_TLV_BEACON_METRICS_QUERY, BeaconMetricsQuery) \
    X(beacon, MAP_TLV_BEACON_METRICS_RESPONSE, BeaconMetricsResponse)
// clang-format on

CORVEX_BEACON_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::beacon
