#include "analysis/message.h"

#include <ctime>

#include "map2.h"

namespace corvex::analysis {

void append_mac(std::string &out, Mac mac) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char text[17];
    for (int i = 0; i < 6; ++i) {
        const auto byte = static_cast<uint8_t>(mac >> (40 - 8 * i));
        text[3 * i] = kDigits[byte >> 4];
        text[3 * i + 1] = kDigits[byte & 0xF];
        if (i < 5) text[3 * i + 2] = ':';
    }
    out.append(text, sizeof text);
}

std::string mac_text(Mac mac) {
    std::string out;
    append_mac(out, mac);
    return out;
}

void append_time(std::string &out, Micros time) {
    Micros seconds = time / kSecond;
    Micros fraction = time % kSecond;
    if (fraction < 0) {
        fraction += kSecond;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ",
                                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                                utc.tm_min, utc.tm_sec, static_cast<long long>(fraction));
    out.append(text, static_cast<size_t>(n));
}

void append_seconds(std::string &out, Micros duration) {
    if (duration < 0) {
        out += '-';
        duration = -duration;
    }
    out += std::to_string(duration / kSecond);
    Micros fraction = duration % kSecond;
    if (fraction == 0) return;
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%06lld", static_cast<long long>(fraction));
    size_t size = 7;
    while (digits[size - 1] == '0') --size;
    out.append(digits, size);
}

const char *type_name(uint16_t type) {
    return map_stringify_cmdu_type(type);
}

}  // namespace corvex::analysis
