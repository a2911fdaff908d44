// Finds the 1905.1 message in an Ethernet frame and splits off its header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace corvex::inspect {

using Mac = std::array<uint8_t, 6>;

struct CmduFragment {
    Mac destination;
    Mac source;
    uint8_t message_version;
    uint16_t message_type;
    uint16_t message_id;
    uint8_t fragment_id;
    bool last_fragment;
    bool relay;
    std::span<const uint8_t> tlvs;  // everything after the 8-byte header, padding included
};

// The 1905.1 fragment an Ethernet frame carries (VLAN tags are skipped), or nothing when
// the frame carries another protocol or is too short for the header.
std::optional<CmduFragment> parse_cmdu_frame(std::span<const uint8_t> frame);

struct TlvRun {
    std::span<const uint8_t> tlvs;  // whole TLVs only, End of message excluded
    bool ended;                     // an End of message TLV followed them
};

// The whole TLVs at the start of a fragment's TLV bytes. What follows an End of message
// (Ethernet padding) and a last TLV cut short are left out.
TlvRun whole_tlvs(std::span<const uint8_t> tlvs);

}  // namespace corvex::inspect
