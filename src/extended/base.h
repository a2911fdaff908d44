// The 1905.1 TLVs that the core does not know: an interface's address, link metric
// queries, vendor data, push button events, higher-layer identity and addresses, interface
// power, generic phys and layer-2 neighbours. Records and descriptions both live here: no
// caller of the core sees them.
#pragma once

#include <cstdint>

#include "extended/codes.h"
#include "tlv_format.h"

namespace corvex::base {

// Each record in this header opens with the same pair, tlv_type and tlv_len, ahead of the fields
// of its value. No walk visits the pair as part of the value, so a length counts the value alone:
// 6 here, for one MAC address. A record is not an image of the bytes sent; the order of the steps
// in its walk lays those out.
struct MacAddressRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t mac_address[6];
};
// W and R are deduced, so one walk body serves different walkers and both const and non-const
// records. The steps of a walk are joined by && and each answers whether it succeeded: the first
// that fails ends the walk, and those after it do not run.
struct MacAddress {
    using Record = MacAddressRecord;
    // The rule already fixes the value at one address, so this walk has no closing w.end(), as the
    // walks over lists have.
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.mac_address));
    }
};

struct LinkMetricQueryRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t neighbor_type;  // 0 all neighbours, 1 the one named
    uint8_t neighbor_al_mac[6];
    uint8_t metrics_requested;
};
// Senders that name no neighbour may still send its 6 bytes: the address is read whenever
// the value holds it (a length of 8, not 2), so that nothing is lost, and sent when a
// neighbour is named.
struct LinkMetricQuery {
    using Record = LinkMetricQueryRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // neighbor_type has to be walked first, because the condition after it looks at its value;
        // any nonzero value counts as naming a neighbour, not just 1. With the address the value
        // takes 1 + 6 + 1 = 8 bytes and metrics_requested stands at offset 7; without it, 1 + 1 =
        // 2 bytes and offset 1.
        return w.u8(NVP_CODE(r.neighbor_type, link_metric_neighbors)) &&
               w.when(read_whenever_held(is_nonzero(r.neighbor_type)),
                      [&] { return w.mac(NVP(r.neighbor_al_mac)); }) &&
               w.u8(NVP_CODE(r.metrics_requested, link_metrics_requested)) && w.end();
    }
};

struct VendorSpecificRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t oui[3];
    // The value carries no size for the vendor data: it is whatever follows the OUI, so a value of
    // 10 bytes gives 10 - 3 = 7 here.
    uint16_t vendor_data_size;
    uint8_t *vendor_data;
};
struct VendorSpecific {
    using Record = VendorSpecificRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The vendor data must stay the last step, since rest takes all that is left; that is also
        // why no w.end() follows.
        return w.bytes(NVP(r.oui)) && w.bytes(rest(r.vendor_data_size), NVP(r.vendor_data));
    }
};

struct LinkMetricResultCodeRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t result_code;
};
struct LinkMetricResultCode {
    using Record = LinkMetricResultCodeRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 1};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The mark link_metric_result tells the layers that show a record which names to use; it
        // does not limit the codes that a binary walk accepts.
        return w.u8(NVP_CODE(r.result_code, link_metric_result));
    }
};

// Media-specific information stays bytes: its shape follows from the media type, and
// senders fill it unevenly.
struct MediaEntry {
    uint16_t media_type;
    uint8_t spec_info_size;
    uint8_t *spec_info;
};
struct PushButtonEventRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t media_types_nr;
    MediaEntry *media_types;
};
struct PushButtonEvent {
    using Record = PushButtonEventRecord;
    static constexpr Policy policy{};
    // Walks one entry of the list. The size is handed over together with the bytes it counts, so
    // an entry takes 2 + 1 + spec_info_size bytes: 3 with no information, 13 with ten bytes of it.
    static constexpr auto media = [](auto &w, auto &e) {
        return w.u16(NVP_CODE(e.media_type, media_type)) &&
               w.bytes(e.spec_info_size, NVP(e.spec_info));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // Entries differ in length, so the policy can state no fixed one. Two entries with 0 and
        // 10 bytes of information make a value of 1 + 3 + 13 = 17 bytes.
        return w.list(r.media_types_nr, NVP(r.media_types), media) && w.end();
    }
};

struct PushButtonJoinRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t sender_al_mac[6];
    uint16_t pb_event_message_id;
    uint8_t sender_interface_mac[6];
    uint8_t new_device_interface_mac[6];
};
struct PushButtonJoin {
    using Record = PushButtonJoinRecord;
    // The sum of the four steps below, 6 + 2 + 6 + 6; a field added to or taken from the walk has
    // to change it too.
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 20};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.sender_al_mac)) && w.u16(NVP(r.pb_event_message_id)) &&
               w.mac(NVP(r.sender_interface_mac)) && w.mac(NVP(r.new_device_interface_mac));
    }
};

struct GenericPhyInterface {
    uint8_t interface_mac[6];
    uint8_t phy_oui[3];
    uint8_t variant_index;
    uint8_t variant_name[32];  // padded with zeros
    uint8_t url_size;
    uint8_t spec_info_size;
    // Its length is url_size, not the distance to a closing zero. The walk marks it as text, while
    // spec_info stays plain bytes.
    uint8_t *description_url;
    uint8_t *spec_info;
};
struct GenericPhyDeviceInfoRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t al_mac[6];
    uint8_t interfaces_nr;
    GenericPhyInterface *interfaces;
};
// Both sizes come before both runs they size.
struct GenericPhyDeviceInfo {
    using Record = GenericPhyDeviceInfoRecord;
    static constexpr Policy policy{};
    // Where a size leads straight into its run, the other descriptions hand both to w.bytes in one
    // step. Here the two sizes stand side by side, so each is walked on its own and sized_by ties
    // it to its run afterwards. An interface takes 6 + 3 + 1 + 32 + 1 + 1 = 44 bytes ahead of the
    // runs; a 10-byte URL and 4 bytes of information bring it to 58.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.bytes(NVP(e.phy_oui)) &&
               w.u8(NVP(e.variant_index)) && w.bytes(NVP_TEXT(e.variant_name)) &&
               w.u8(NVP_SIZE(e.url_size)) && w.u8(NVP_SIZE(e.spec_info_size)) &&
               w.bytes(sized_by(e.url_size, 0), NVP_TEXT(e.description_url)) &&
               w.bytes(sized_by(e.spec_info_size, 0), NVP(e.spec_info));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.al_mac)) && w.list(r.interfaces_nr, NVP(r.interfaces), interface) &&
               w.end();
    }
};

// Three texts of 64 bytes each, padded with zeros.
struct DeviceIdentificationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    // A name of 10 bytes is followed by 54 zeros, but one that fills all 64 has no zero after it,
    // so none of these fields can be taken for a C string.
    uint8_t friendly_name[64];
    uint8_t manufacturer_name[64];
    uint8_t manufacturer_model[64];
};
struct DeviceIdentification {
    using Record = DeviceIdentificationRecord;
    // 3 * 64: the padding is part of the value, so short names do not shorten it.
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 192};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(NVP_TEXT(r.friendly_name)) && w.bytes(NVP_TEXT(r.manufacturer_name)) &&
               w.bytes(NVP_TEXT(r.manufacturer_model));
    }
};

// A text that is the whole value, kept with a zero after it; the record's length says
// whether it owns it, so an empty value (which would own nothing) is refused.
struct ControlUrlRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t *url;
};
struct ControlUrl {
    using Record = ControlUrlRecord;
    static constexpr Policy policy{.rule = LengthRule::non_empty};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // tlv_len is handed over because the record has no size field for the text: the length of
        // the value is the length of the text, so a 30-byte URL goes with a tlv_len of 30.
        return w.rest_text(r.tlv_len, NVP(r.url));
    }
};

struct Ipv4Address {
    uint8_t type;  // 0 unknown, 1 DHCP, 2 static, 3 auto-IP
    uint8_t address[4];
    // Walked for every address whatever its type, so one that did not come from DHCP still takes
    // these 4 bytes.
    uint8_t dhcp_server[4];
};
struct Ipv4Interface {
    uint8_t interface_mac[6];
    uint8_t addresses_nr;
    Ipv4Address *addresses;
};
struct Ipv4Record {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interfaces_nr;
    Ipv4Interface *interfaces;
};
struct Ipv4 {
    using Record = Ipv4Record;
    static constexpr Policy policy{};
    static constexpr auto address = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.type, ipv4_origin)) && w.bytes(NVP(e.address)) &&
               w.bytes(NVP(e.dhcp_server));
    };
    // Has to stand below address, which its body names. An address takes 1 + 4 + 4 = 9 bytes, so
    // an interface with two of them takes 6 + 1 + 18 = 25.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.list(e.addresses_nr, NVP(e.addresses), address);
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.interfaces_nr, NVP(r.interfaces), interface) && w.end();
    }
};

struct Ipv6Address {
    uint8_t type;  // 0 unknown, 1 DHCP, 2 static, 3 SLAAC
    uint8_t address[16];
    uint8_t origin[16];  // the DHCPv6 server, or the router that advertised the prefix
};
struct Ipv6Interface {
    uint8_t interface_mac[6];
    // Given once for each interface, with no type or origin, and kept out of addresses_nr.
    uint8_t link_local[16];
    uint8_t addresses_nr;
    Ipv6Address *addresses;
};
struct Ipv6Record {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interfaces_nr;
    Ipv6Interface *interfaces;
};
struct Ipv6 {
    using Record = Ipv6Record;
    static constexpr Policy policy{};
    static constexpr auto address = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.type, ipv6_origin)) && w.bytes(NVP(e.address)) &&
               w.bytes(NVP(e.origin));
    };
    // The link-local address comes before the count of the others. An address takes 1 + 16 + 16 =
    // 33 bytes, so an interface with two of them takes 6 + 16 + 1 + 66 = 89.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.bytes(NVP(e.link_local)) &&
               w.list(e.addresses_nr, NVP(e.addresses), address);
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.interfaces_nr, NVP(r.interfaces), interface) && w.end();
    }
};

struct GenericPhyMedia {
    uint8_t phy_oui[3];
    uint8_t variant_index;
    uint8_t spec_info_size;
    uint8_t *spec_info;
};
struct PushButtonGenericPhyEventRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t phys_nr;
    GenericPhyMedia *phys;
};
struct PushButtonGenericPhyEvent {
    using Record = PushButtonGenericPhyEventRecord;
    static constexpr Policy policy{};
    // Unlike an entry of PushButtonEvent, this one has no media type: the OUI and the variant
    // index stand in its place. It takes 3 + 1 + 1 = 5 bytes and then the information.
    static constexpr auto phy = [](auto &w, auto &e) {
        return w.bytes(NVP(e.phy_oui)) && w.u8(NVP(e.variant_index)) &&
               w.bytes(e.spec_info_size, NVP(e.spec_info));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.phys_nr, NVP(r.phys), phy) && w.end();
    }
};

struct ProfileVersionRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t profile;  // 0 1905.1, 1 1905.1a
};
struct ProfileVersion {
    using Record = ProfileVersionRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 1};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.profile, ieee1905_profile));
    }
};

struct PoweredOffInterface {
    uint8_t interface_mac[6];
    uint16_t media_type;
    uint8_t phy_oui[3];  // zeros unless the interface is a generic phy
    uint8_t variant_index;
    uint8_t spec_info_size;
    uint8_t *spec_info;
};
struct PowerOffInterfaceRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interfaces_nr;
    PoweredOffInterface *interfaces;
};
struct PowerOffInterface {
    using Record = PowerOffInterfaceRecord;
    static constexpr Policy policy{};
    // media_type carries the same mark as in PushButtonEvent, so one table of names serves both.
    // The OUI and the variant index are walked whatever the media type is, which keeps the part
    // ahead of the information at 6 + 2 + 3 + 1 + 1 = 13 bytes.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.u16(NVP_CODE(e.media_type, media_type)) &&
               w.bytes(NVP(e.phy_oui)) && w.u8(NVP(e.variant_index)) &&
               w.bytes(e.spec_info_size, NVP(e.spec_info));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.interfaces_nr, NVP(r.interfaces), interface) && w.end();
    }
};

struct PowerChangeRequest {
    uint8_t interface_mac[6];
    uint8_t requested_state;  // 0 off, 1 on, 2 power save
};
struct PowerChangeInformationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interfaces_nr;
    PowerChangeRequest *interfaces;
};
struct InterfacePowerChangeInformation {
    using Record = PowerChangeInformationRecord;
    static constexpr Policy policy{};
    // Each entry takes 6 + 1 = 7 bytes, so a request for three interfaces is 1 + 21 = 22 bytes
    // long.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.u8(NVP_CODE(e.requested_state, power_state));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.interfaces_nr, NVP(r.interfaces), interface) && w.end();
    }
};

struct PowerChangeResult {
    uint8_t interface_mac[6];
    uint8_t result;  // 0 done, 1 no change, 2 another change made
};
struct PowerChangeStatusRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interfaces_nr;
    PowerChangeResult *interfaces;
};
struct InterfacePowerChangeStatus {
    using Record = PowerChangeStatusRecord;
    static constexpr Policy policy{};
    // An entry has the shape of a PowerChangeRequest, but its last byte is read by another table:
    // 1 means on in a request and no change here.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.u8(NVP_CODE(e.result, power_change_result));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.interfaces_nr, NVP(r.interfaces), interface) && w.end();
    }
};

// A list hands its elements to a lambda that names their fields, so even a lone address gets a
// struct around it.
struct MacEntry {
    uint8_t mac_address[6];
};
struct L2Neighbor {
    uint8_t neighbor_mac[6];
    // The 16-bit tlv_len runs out before this count does. A lone interface with one neighbour
    // takes 1 + 6 + 2 + 6 + 2 = 17 bytes, which leaves room for (65535 - 17) / 6, or 10919 whole
    // addresses.
    uint16_t behind_macs_nr;
    MacEntry *behind_macs;
};
struct L2Interface {
    uint8_t interface_mac[6];
    uint16_t neighbors_nr;
    L2Neighbor *neighbors;
};
struct L2NeighborDeviceRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interfaces_nr;
    L2Interface *interfaces;
};
// Both inner counts are 16 bits wide.
struct L2NeighborDevice {
    using Record = L2NeighborDeviceRecord;
    static constexpr Policy policy{};
    static constexpr auto mac = [](auto &w, auto &e) { return w.mac(NVP(e.mac_address)); };
    // A neighbour with nothing behind it still takes 6 + 2 = 8 bytes, its count being zero.
    static constexpr auto neighbor = [](auto &w, auto &e) {
        return w.mac(NVP(e.neighbor_mac)) && w.list(e.behind_macs_nr, NVP(e.behind_macs), mac);
    };
    // The three lambdas nest, each naming the one above it, so their order matters. One interface
    // with one neighbour and two addresses behind it makes a value of 1 + 8 + 8 + 12 = 29 bytes.
    static constexpr auto interface = [](auto &w, auto &e) {
        return w.mac(NVP(e.interface_mac)) && w.list(e.neighbors_nr, NVP(e.neighbors), neighbor);
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.interfaces_nr, NVP(r.interfaces), interface) && w.end();
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_EXTENDED_BASE_TYPES(X) \
    X(base, TLV_TYPE_MAC_ADDRESS_TYPE, MacAddress) \
    X(base, TLV_TYPE_LINK_METRIC_QUERY, LinkMetricQuery) \
    X(base, TLV_TYPE_VENDOR_SPECIFIC, VendorSpecific) \
    X(base, TLV_TYPE_LINK_METRIC_RESULT_CODE, LinkMetricResultCode) \
    X(base, TLV_TYPE_PUSH_BUTTON_EVENT_NOTIFICATION, PushButtonEvent) \
    X(base, TLV_TYPE_PUSH_BUTTON_JOIN_NOTIFICATION, PushButtonJoin) \
    X(base, TLV_TYPE_GENERIC_PHY_DEVICE_INFORMATION, GenericPhyDeviceInfo) \
    X(base, TLV_TYPE_DEVICE_IDENTIFICATION, DeviceIdentification) \
    X(base, TLV_TYPE_CONTROL_URL, ControlUrl) \
    X(base, TLV_TYPE_IPV4, Ipv4) \
    X(base, TLV_TYPE_IPV6, Ipv6) \
    X(base, TLV_TYPE_PUSH_BUTTON_GENERIC_PHY_EVENT_NOTIFICATION, PushButtonGenericPhyEvent) \
    X(base, TLV_TYPE_1905_PROFILE_VERSION, ProfileVersion) \
    X(base, TLV_TYPE_POWER_OFF_INTERFACE, PowerOffInterface) \
    X(base, TLV_TYPE_INTERFACE_POWER_CHANGE_INFORMATION, InterfacePowerChangeInformation) \
    X(base, TLV_TYPE_INTERFACE_POWER_CHANGE_STATUS, InterfacePowerChangeStatus) \
    X(base, TLV_TYPE_L2_NEIGHBOR_DEVICE, L2NeighborDevice)
// clang-format on

CORVEX_EXTENDED_BASE_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::base
