// Topology TLVs: how a device describes itself and its surroundings.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::topology {

struct EndOfMessage {
    using Record = tlv_eom;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 0};
    template <class W, class R>
    static bool walk(W &, R &) {
        return true;
    }
};

struct AlMac {
    using Record = tlv_al_mac;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.al_mac_address);
    }
};

struct DeviceInfo {
    using Record = tlv_device_info;
    static constexpr Policy policy{};

    // The media type decides which member of the union travels and how many bytes it
    // takes; the size byte must agree with it in both directions.
    template <class W, class M>
    static bool media_info(W &w, uint16_t media_type, uint8_t &size, M &m) {
        if (media_type >= 0x0100 && media_type <= 0x0107) {
            auto &wifi = m.ieee80211;
            return w.tied(size, 10) && w.bytes(wifi.network_membership) &&
                   w.packed(bits(wifi.role, 4, 4)) && w.u8(wifi.ap_channel_band) &&
                   w.u8(wifi.ap_ch_freq_1) && w.u8(wifi.ap_ch_freq_2);
        }
        if (media_type == 0x0200 || media_type == 0x0201) {
            return w.tied(size, 7) && w.bytes(m.ieee1901.network_identifier);
        }
        return w.tied(size, 0);
    }

    static constexpr auto interface = [](auto &w, auto &e) {
        return w.bytes(e.mac_address) && w.u16(e.media_type) &&
               media_info(w, e.media_type, e.media_specific_data_size, e.media_specific_data);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.al_mac_address) &&
               w.list(r.local_interfaces_nr, r.local_interfaces, interface) && w.end();
    }
};

struct BridgingCapabilities {
    using Record = tlv_device_bridge_cap;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    static constexpr auto mac = [](auto &w, auto &e) { return w.bytes(e.mac_address); };
    static constexpr auto tuple = [](auto &w, auto &e) {
        return w.list(e.bridging_tuple_macs_nr, e.bridging_tuple_macs, mac);
    };

    // Without tuples the value ends after its count, whatever follows.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.bridging_tuples_nr, r.bridging_tuples, tuple) &&
               (r.bridging_tuples_nr == 0 || w.end());
    }
};

struct Non1905Neighbors {
    using Record = tlv_non1905_neighbor;
    static constexpr Policy policy{
        .rule = LengthRule::stride, .fixed = 6, .stride = 6, .minimum = 6};

    static constexpr auto neighbor = [](auto &w, auto &e) { return w.bytes(e.mac_address); };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.local_mac_address) &&
               w.rest_list(r.non_1905_neighbors_nr, r.non_1905_neighbors, neighbor);
    }
};

struct Neighbors {
    using Record = tlv_neighbor_device;
    static constexpr Policy policy{
        .rule = LengthRule::stride, .fixed = 6, .stride = 7, .minimum = 6};

    static constexpr auto neighbor = [](auto &w, auto &e) {
        return w.bytes(e.mac_address) && w.packed(flag_if_one(e.bridge_flag, 7));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(r.local_mac_address) && w.rest_list(r.neighbors_nr, r.neighbors, neighbor);
    }
};

extern const TlvFormat kEndOfMessage;
extern const TlvFormat kAlMac;
extern const TlvFormat kDeviceInfo;
extern const TlvFormat kBridgingCapabilities;
extern const TlvFormat kNon1905Neighbors;
extern const TlvFormat kNeighbors;

}  // namespace corvex::topology
