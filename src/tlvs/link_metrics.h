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
        return w.bytes(e.local_interface_address) && w.bytes(e.neighbor_interface_address) &&
               w.u16(e.intf_type) && w.u8(e.bridge_flag) && w.u32(e.packet_errors) &&
               w.u32(e.transmitted_packets) && w.u16(e.mac_throughput_capacity) &&
               w.u16(e.link_availability) && w.u16(e.phy_rate);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.local_al_address) && w.bytes(r.neighbor_al_address) &&
               w.rest_list(r.transmitter_link_metrics_nr, r.transmitter_link_metrics, link);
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
        return w.bytes(e.local_interface_address) && w.bytes(e.neighbor_interface_address) &&
               w.u16(e.intf_type) && w.u32(e.packet_errors) && w.u32(e.packets_received) &&
               w.u8(e.rssi);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.local_al_address) && w.bytes(r.neighbor_al_address) &&
               w.rest_list(r.receiver_link_metrics_nr, r.receiver_link_metrics, link);
    }
};

extern const TlvFormat kTransmitter;
extern const TlvFormat kReceiver;

}  // namespace corvex::link_metrics
