// Finds the 1905.1 fragment in a captured frame (Ethernet or Linux cooked, behind up to two
// VLAN tags) and splits off its header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace corvex::capture {

using Mac = std::array<uint8_t, 6>;

inline constexpr size_t kHeaderSize = 8;

// Who sent a fragment and how it travelled: what a message keeps of the fragment that
// speaks for it.
struct Head {
    std::optional<Mac> destination;      // absent in cooked captures
    std::optional<Mac> source;           // absent when a cooked capture kept no 6-byte address
    const char *cooked = nullptr;        // how a cooked capture saw it, in words
    std::array<uint16_t, 2> vlan_ids{};  // outer tag first
    uint8_t vlan_count = 0;
    // The rest of the same tags: TPID, the 3 priority bits, the drop-eligible bit.
    std::array<uint16_t, 2> vlan_tpids{};
    std::array<uint8_t, 2> vlan_priorities{};
    std::array<bool, 2> vlan_drop_eligible{};
    std::array<uint8_t, kHeaderSize> header{};  // as on the wire

    uint16_t message_type() const { return static_cast<uint16_t>(header[2] << 8 | header[3]); }
    uint16_t message_id() const { return static_cast<uint16_t>(header[4] << 8 | header[5]); }
    uint8_t fragment_id() const { return header[6]; }
    bool last_fragment() const { return (header[7] & 0x80) != 0; }
};

struct Fragment {
    Head head;
    std::span<const uint8_t> tlvs;  // everything after the header, padding included
};

// The 1905.1 fragment a frame of the given link type carries, or nothing when the frame
// carries another protocol or is too short for the header.
std::optional<Fragment> parse_frame(int link_type, std::span<const uint8_t> frame);

struct TlvRun {
    std::span<const uint8_t> tlvs;  // whole TLVs only, End of message excluded
    bool ended = false;             // an End of message TLV followed them
    size_t cut_bytes = 0;           // bytes of a last TLV that does not fit, when not ended
    // When ended: the length End of message declares, which should be 0; the bytes after
    // its header up to the last that is not 0 (zeros are Ethernet padding), and the whole
    // TLVs among them after its declared value.
    uint16_t end_length = 0;
    size_t bytes_after_end = 0;
    size_t tlvs_after_end = 0;
};

// The whole TLVs at the start of a fragment's TLV bytes. What follows an End of message
// (Ethernet padding, or what a receiver ignores) and a last TLV cut short are left out.
TlvRun whole_tlvs(std::span<const uint8_t> tlvs);

}  // namespace corvex::capture
