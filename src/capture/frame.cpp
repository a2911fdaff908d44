/*
 * Takes a captured frame apart by offsets. parse_frame finds the protocol field for the link type,
 * steps over VLAN tags, and copies the 1905.1 header while leaving the TLVs as a span into the
 * caller's frame, which must outlive the result. whole_tlvs then walks such a span and tells whole
 * TLVs from a cut end or from what follows End of message. The small readers check no bounds, so a
 * length test has to come before each use of them.
 */
#include "capture/frame.h"

#include <algorithm>

#include "corvex/capture.h"

namespace corvex::capture {
namespace {

constexpr uint16_t kEthertype1905 = 0x893A;
constexpr uint16_t kEthertypeVlan = 0x8100;
constexpr uint16_t kEthertypeQinQ = 0x88A8;
constexpr uint16_t kArphrdEthernet = 1;

uint16_t big_endian(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

Mac mac_at(std::span<const uint8_t> b, size_t at) {
    Mac mac;
    std::copy_n(b.begin() + static_cast<ptrdiff_t>(at), mac.size(), mac.begin());
    return mac;
}

// The packet types of a cooked capture, in their order on the wire.
const char *direction(uint16_t packet_type) {
    static const char *const kWords[] = {"to us", "broadcast", "multicast", "to another host",
                                         "sent by us"};
    // Values 0 to 4 have words; any other gives null, and the frame is still parsed.
    return packet_type < std::size(kWords) ? kWords[packet_type] : nullptr;
}

// The link-layer header of a cooked frame: fills what it tells and returns the offset of
// its protocol field, or nothing when the frame is too short.
std::optional<size_t> cooked_header(int link_type, std::span<const uint8_t> frame, Head &h) {
    uint16_t hardware = 0;
    size_t address_size = 0;
    size_t address_at = 0;
    size_t protocol_at = 0;
    if (link_type == CORVEX_LINK_LINUX_SLL) {
        // The fixed header is 16 bytes here and 20 in the other version, which covers every field
        // read below, including 6 address bytes.
        if (frame.size() < 16) return std::nullopt;
        h.cooked = direction(big_endian(frame, 0));
        hardware = big_endian(frame, 2);
        address_size = big_endian(frame, 4);
        address_at = 6;
        protocol_at = 14;
    } else {
        if (frame.size() < 20) return std::nullopt;
        hardware = big_endian(frame, 8);
        h.cooked = direction(frame[10]);
        address_size = frame[11];
        address_at = 12;
        protocol_at = 0;
    }
    // The address is the sender's, whichever way the frame went.
    if (hardware == kArphrdEthernet && address_size == 6) h.source = mac_at(frame, address_at);
    return protocol_at;
}

}  // namespace

std::optional<Fragment> parse_frame(int link_type, std::span<const uint8_t> frame) {
    Fragment f;
    Head &h = f.head;
    size_t at = 0;
    if (link_type == CORVEX_LINK_ETHERNET) {
        if (frame.size() < 14) return std::nullopt;
        h.destination = mac_at(frame, 0);
        h.source = mac_at(frame, 6);
        // The ethertype follows the two addresses; the check for 14 bytes already covers it.
        at = 12;
    } else if (link_type == CORVEX_LINK_LINUX_SLL || link_type == CORVEX_LINK_LINUX_SLL2) {
        const auto protocol_at = cooked_header(link_type, frame, h);
        if (!protocol_at.has_value()) return std::nullopt;
        at = *protocol_at;
    } else {
        return std::nullopt;
    }
    uint16_t ethertype = big_endian(frame, at);
    // SLL v2 keeps its protocol in front; the data starts after the whole header.
    at = link_type == CORVEX_LINK_LINUX_SLL2 ? 20 : at + 2;
    // On each round `ethertype` has been read and `at` is just past it, on the tag's control
    // field. With 0x8100 at 12 and a control of 0xB064 at 14, the tag gives priority 5, drop
    // eligible and VLAN 100; the next ethertype is read at 16 and `at` becomes 18.
    while (ethertype == kEthertypeVlan || ethertype == kEthertypeQinQ) {
        // A third tag would overrun the arrays, so such a frame is turned down whole, as is one
        // that ends inside a tag.
        if (h.vlan_count == h.vlan_ids.size() || frame.size() < at + 4) return std::nullopt;
        const uint16_t control = big_endian(frame, at);
        h.vlan_tpids[h.vlan_count] = ethertype;
        h.vlan_priorities[h.vlan_count] = static_cast<uint8_t>(control >> 13);
        h.vlan_drop_eligible[h.vlan_count] = (control & 0x1000) != 0;
        h.vlan_ids[h.vlan_count++] = control & 0x0FFF;
        ethertype = big_endian(frame, at + 2);
        at += 4;
    }
    if (ethertype != kEthertype1905 || frame.size() < at + kHeaderSize) return std::nullopt;
    std::copy_n(frame.begin() + static_cast<ptrdiff_t>(at), kHeaderSize, h.header.begin());
    f.tlvs = frame.subspan(at + kHeaderSize);
    return f;
}

namespace {

// What lies after an End of message found at `at`.
TlvRun ended_at(std::span<const uint8_t> tlvs, size_t at) {
    // The caller has made sure that the 3 header bytes at `at` are there.
    TlvRun run{tlvs.first(at), true};
    run.end_length = big_endian(tlvs, at + 1);
    const std::span<const uint8_t> after = tlvs.subspan(at + 3);
    size_t last = after.size();
    while (last > 0 && after[last - 1] == 0) --last;
    // Zeros at the tail count as padding even if they belong to a TLV's value, so this can be less
    // than the TLVs found below add up to.
    run.bytes_after_end = last;
    // Starts past the value End of message declares; a length beyond `last` skips the loop. Sizes
    // are checked against all of `after`, not `last`: for 01 00 02 00 00, `last` is 3, yet the TLV
    // of 5 bytes is whole and counts.
    for (size_t next = run.end_length;
         next < last && after.size() - next >= 3 && after[next] != 0;) {
        const size_t size = 3 + size_t{big_endian(after, next + 1)};
        if (size > after.size() - next) break;
        ++run.tlvs_after_end;
        next += size;
    }
    return run;
}

}  // namespace

TlvRun whole_tlvs(std::span<const uint8_t> tlvs) {
    size_t at = 0;
    while (tlvs.size() - at >= 3) {
        if (tlvs[at] == 0x00) return ended_at(tlvs, at);
        const size_t size = 3 + size_t{big_endian(tlvs, at + 1)};
        // `at` never passes the end, so the subtraction cannot wrap.
        if (size > tlvs.size() - at) break;
        at += size;
    }
    // Whatever is left counts as cut, even one or two bytes too few for a TLV header. Of 10 bytes
    // with a first TLV of 5 and a second declaring 13 in all, 5 are kept and 5 are cut.
    return {tlvs.first(at), false, tlvs.size() - at};
}

}  // namespace corvex::capture
