// Reads a capture in the classic pcap format (either byte order, micro- or nanosecond
// timestamps). Only Ethernet captures are accepted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvex::inspect {

struct Packet {
    uint32_t seconds;
    uint32_t fraction;              // micro- or nanoseconds, as the file holds them
    std::span<const uint8_t> data;  // the captured bytes, possibly fewer than were sent
};

// The packets of a whole capture held in `file`; the spans point into it. On failure
// `error` says why and the result is empty.
std::vector<Packet> read_pcap(std::span<const uint8_t> file, std::string &error);

}  // namespace corvex::inspect
