// What the analysis takes of a message: when and between whom it went, its type and MID,
// and its TLV bytes. Addresses are packed into integers so that they hash and compare as
// one word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvex::analysis {

// Microseconds since the epoch.
using Micros = int64_t;
inline constexpr Micros kSecond = 1000000;

// A MAC address in the low 48 bits, first byte highest, so that they sort as they read.
using Mac = uint64_t;
inline constexpr Mac kNoMac = ~Mac{0};

inline Mac mac_of(const uint8_t *bytes) {
    Mac mac = 0;
    for (int i = 0; i < 6; ++i) mac = mac << 8 | bytes[i];
    return mac;
}
inline bool multicast(Mac mac) {
    return mac != kNoMac && (mac >> 40 & 0x01) != 0;
}

// A packet and its time: the evidence of what the analysis learns.
struct Seen {
    uint64_t packet = 0;
    Micros time = 0;
};

struct Message {
    Seen seen;
    Mac source = kNoMac;  // kNoMac when the capture kept none
    Mac destination = kNoMac;
    uint16_t type = 0;
    uint16_t mid = 0;
    std::span<const uint8_t> tlvs;  // End of message included or not
};

void append_mac(std::string &out, Mac mac);
std::string mac_text(Mac mac);
void append_decimal(std::string &out, uint64_t value);
// "2024-05-01T10:00:03.003000Z", as the tool's JSON writes times.
void append_time(std::string &out, Micros time);
// Seconds with six decimals: "0.012000".
void append_seconds(std::string &out, Micros duration);
// The constant name of a message type, or "" when the codec has none.
const char *type_name(uint16_t type);

}  // namespace corvex::analysis
