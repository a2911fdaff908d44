// Link metric TLVs: what a device measures on each link to one neighbour. Both values are
// the two AL addresses followed by fixed-size entries whose number follows from the length.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::link_metrics {

// The two AL addresses that come before the entries.
inline constexpr uint16_t kAddresses = 12;

struct Transmitter {
    using Record = tlv_tx_link_metric;
    static constexpr uint16_t kEntry = 29;
    // A value without a single entry is not accepted, although the encoder sends one.
    static constexpr Policy policy{.rule = LengthRule::stride,
                                   .fixed = kAddresses,
                                   .stride = kEntry,
                                   .minimum = kAddresses + kEntry};

    static constexpr auto link = [](auto &w, auto &e) {
        return w.mac(NVP(e.local_interface_address)) && w.mac(NVP(e.neighbor_interface_address)) &&
               w.u16(NVP_CODE(e.intf_type, media_type)) && w.u8(NVP(e.bridge_flag, link_bridge)) &&
               w.u32(NVP(e.packet_errors)) && w.u32(NVP(e.transmitted_packets)) &&
               w.u16(NVP(e.mac_throughput_capacity)) && w.u16(NVP(e.link_availability)) &&
               w.u16(NVP(e.phy_rate));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.local_al_address)) && w.mac(NVP(r.neighbor_al_address)) &&
               w.list(rest(r.transmitter_link_metrics_nr), NVP(r.transmitter_link_metrics), link);
    }
};

struct Receiver {
    using Record = tlv_rx_link_metric;
    static constexpr uint16_t kEntry = 23;
    static constexpr Policy policy{.rule = LengthRule::stride,
                                   .fixed = kAddresses,
                                   .stride = kEntry,
                                   .minimum = kAddresses + kEntry,
                                   .encode_oom = text::kOomSpaced};

    static constexpr auto link = [](auto &w, auto &e) {
        return w.mac(NVP(e.local_interface_address)) && w.mac(NVP(e.neighbor_interface_address)) &&
               w.u16(NVP_CODE(e.intf_type, media_type)) && w.u32(NVP(e.packet_errors)) &&
               w.u32(NVP(e.packets_received)) && w.u8(NVP(e.rssi));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.local_al_address)) && w.mac(NVP(r.neighbor_al_address)) &&
               w.list(rest(r.receiver_link_metrics_nr), NVP(r.receiver_link_metrics), link);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_LINK_METRICS_TYPES(X) \
    X(link_metrics, TLV_TYPE_TRANSMITTER_LINK_METRIC, Transmitter) \
    X(link_metrics, TLV_TYPE_RECEIVER_LINK_METRIC, Receiver)
// clang-format on

CORVEX_LINK_METRICS_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::link_metrics
