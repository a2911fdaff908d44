// What the analysis takes of a message: when and between whom it went, its type and MID,
// and its TLV bytes. Addresses are packed into integers so that they hash and compare as
// one word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t high;
        uint16_t low;
        std::memcpy(&high, bytes, 4);
        std::memcpy(&low, bytes + 4, 2);
        return Mac{__builtin_bswap32(high)} << 16 | __builtin_bswap16(low);
    } else {
        Mac mac = 0;
        for (int i = 0; i < 6; ++i) mac = mac << 8 | bytes[i];
        return mac;
    }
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

// "aa:bb:cc:dd:ee:ff" into 17 chars at `out`.
void put_mac(char *out, Mac mac);
void append_mac(std::string &out, Mac mac);
std::string mac_text(Mac mac);
void append_decimal(std::string &out, uint64_t value);
// "2024-05-01T10:00:03.003000Z", as the tool's JSON writes times.
inline constexpr size_t kTimeSize = 27;
void append_time(std::string &out, Micros time);
// Times into kTimeSize chars at `out`. Messages come many to the second: the calendar is
// worked out once per second and kept here.
class TimeText {
  public:
    // In the header, as it is called for every line of a log.
    void put(char *out, Micros time) {
        Micros seconds = time / kSecond;
        Micros fraction = time % kSecond;
        if (fraction < 0) {
            fraction += kSecond;
            --seconds;
        }
        if (seconds != seconds_) work_out(seconds);
        std::memcpy(out, date_, 19);
        out[19] = '.';
        put_six_digits(out + 20, static_cast<uint32_t>(fraction));
        out[26] = 'Z';
    }
    // The six digits of a fraction of a second, zeros first: in pairs of digits rather than
    // a division per digit.
    static void put_six_digits(char *out, uint32_t value) {
        const uint32_t pairs[3] = {value / 10000, value / 100 % 100, value % 100};
        for (size_t i = 0; i < 3; ++i) {
            out[2 * i] = static_cast<char>('0' + pairs[i] / 10);
            out[2 * i + 1] = static_cast<char>('0' + pairs[i] % 10);
        }
    }

  private:
    void work_out(Micros seconds);  // the calendar of a new second
    Micros seconds_ = INT64_MIN;
    char date_[20] = {};
};
// Seconds to the microsecond, without the zeros that end a fraction: "0.012", "3".
inline constexpr size_t kLongestSeconds = 1 + 20 + 7;
size_t put_seconds(char *out, Micros duration);  // the chars written
void append_seconds(std::string &out, Micros duration);
// The constant name of a message type, as the JSON of messages names it, or "" for a type
// without one.
const char *type_name(uint16_t type);

}  // namespace corvex::analysis
