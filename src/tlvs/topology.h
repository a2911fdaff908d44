// Topology TLVs: how a device describes itself and its surroundings.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::topology {

// Nothing travels in this value: its length is exactly 0, and the walk succeeds without touching
// the record.
struct EndOfMessage {
    using Record = tlv_eom;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 0};
    template <class W, class R>
    static bool walk(W &, R &) {
        return true;
    }
};

// The value is one MAC address, so `fixed` has to match the 6 bytes that the walk takes.
struct AlMac {
    using Record = tlv_al_mac;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.al_mac_address));
    }
};

struct DeviceInfo {
    using Record = tlv_device_info;
    static constexpr Policy policy{};

    // The media type decides which member of the union travels (IEEE 802.11 interfaces,
    // IEEE 1901 ones, or none) and how many bytes it takes; the size byte must agree with it
    // in both directions.
    static constexpr Range kMediaTypes[] = {{0x0100, 0x0107}, {0x0200, 0x0201}};

    // The ranges do not overlap and none_of covers every other code, so exactly one of the three
    // parts runs. Type 0x0103 selects the first, whose size of 10 is 6 address bytes plus four
    // single bytes. Type 0x0300 selects the last: a size byte of 0 still travels, with nothing
    // after it.
    template <class W, class E>
    static bool media_info(W &w, E &e) {
        // Binding both union members reads neither; only the one that the media type selects is
        // used below.
        auto &wifi = e.media_specific_data.ieee80211;
        auto &plc = e.media_specific_data.ieee1901;
        return w.when(alternative(e.media_type, kMediaTypes, 0), [&] {
            // The role sits in the upper half of its byte: role 4 travels as 0x40, and the lower
            // four bits are sent as 0.
            return w.tied(NVP(e.media_specific_data_size), 10) &&
                   w.mac(NVP(wifi.network_membership)) &&
                   w.packed(bits(NVP(wifi.role, wifi_role), 4, 4)) &&
                   w.u8(NVP(wifi.ap_channel_band)) && w.u8(NVP(wifi.ap_ch_freq_1)) &&
                   w.u8(NVP(wifi.ap_ch_freq_2));
        }) && w.when(alternative(e.media_type, kMediaTypes, 1), [&] {
            return w.tied(NVP(e.media_specific_data_size), 7) &&
                   w.bytes(NVP(plc.network_identifier));
        }) && w.when(none_of(e.media_type, kMediaTypes), [&] {
            return w.tied(NVP(e.media_specific_data_size), 0);
        });
    }

    // The media type has to come before media_info, whose conditions test the value the Reader has
    // just stored.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.mac_address)) && w.u16(NVP_CODE(e.media_type, media_type)) &&
               media_info(w, e);
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The end check makes the Reader refuse bytes left after the last counted interface; the
        // other walkers pass it.
        return w.mac(NVP(r.al_mac_address)) &&
               w.list(r.local_interfaces_nr, NVP(r.local_interfaces), interface) && w.end();
    }
};

struct BridgingCapabilities {
    using Record = tlv_device_bridge_cap;
    static constexpr Policy policy{.rule = LengthRule::non_empty};

    static constexpr auto address = [](auto &w, auto &e) { return w.mac(NVP(e.mac_address)); };
    // Each tuple carries its own count, so tuples vary in width and are walked one by one. The
    // Releaser frees each tuple's addresses before the array of tuples.
    static constexpr auto tuple = [](auto &w, auto &e) {
        return w.list(e.bridging_tuple_macs_nr, NVP(e.bridging_tuple_macs), address);
    };

    // Without tuples the value ends after its count, whatever follows.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The condition tests the count that the list has just read, so it must follow the list.
        // With one or more tuples, leftover bytes reject the value.
        return w.list(r.bridging_tuples_nr, NVP(r.bridging_tuples), tuple) &&
               w.when(is_nonzero(r.bridging_tuples_nr), [&] { return w.end(); });
    }
};

struct Non1905Neighbors {
    using Record = tlv_non1905_neighbor;
    static constexpr Policy policy{
        .rule = LengthRule::stride, .fixed = 6, .stride = 6, .minimum = 6};

    static constexpr auto neighbor = [](auto &w, auto &e) { return w.mac(NVP(e.mac_address)); };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        // No count travels: the Reader derives it from the bytes after the local address and
        // stores it in the record. A value of 18 bytes leaves 12, hence 2 neighbors; one of 6
        // leaves none and a null array; one of 20 leaves 14, not a multiple of 6, and is refused.
        return w.mac(NVP(r.local_mac_address)) &&
               w.list(rest(r.non_1905_neighbors_nr), NVP(r.non_1905_neighbors), neighbor);
    }
};

struct Neighbors {
    using Record = tlv_neighbor_device;
    // The stride of 7 is a neighbor's 6 address bytes plus its flag byte, and must change with
    // `neighbor`.
    static constexpr Policy policy{
        .rule = LengthRule::stride, .fixed = 6, .stride = 7, .minimum = 6};

    // Only a bridge_flag of exactly 1 is sent as 0x80; a 2 goes out as 0x00. On reading, bit 7
    // alone counts, so the field becomes 0 or 1.
    static constexpr auto neighbor = [](auto &w, auto &e) {
        return w.mac(NVP(e.mac_address)) &&
               w.packed(flag_if_one(NVP(e.bridge_flag, neighbor_bridge), 7));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The count again follows from the length: 20 bytes leave 14 after the local address,
        // hence 2 entries.
        return w.mac(NVP(r.local_mac_address)) &&
               w.list(rest(r.neighbors_nr), NVP(r.neighbors), neighbor);
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_TOPOLOGY_TYPES(X) \
    X(topology, TLV_TYPE_END_OF_MESSAGE, EndOfMessage) \
    X(topology, TLV_TYPE_AL_MAC_ADDRESS_TYPE, AlMac) \
    X(topology, TLV_TYPE_DEVICE_INFORMATION_TYPE, DeviceInfo) \
    X(topology, TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES, BridgingCapabilities) \
    X(topology, TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST, Non1905Neighbors) \
    X(topology, TLV_TYPE_NEIGHBOR_DEVICE_LIST, Neighbors)
// clang-format on

CORVEX_TOPOLOGY_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::topology
