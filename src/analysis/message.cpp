#include "analysis/message.h"

#include <ctime>

#include "map2.h"

namespace corvex::analysis {

void append_mac(std::string &out, Mac mac) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char text[17];
    for (size_t i = 0; i < 6; ++i) {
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

void append_decimal(std::string &out, uint64_t value) {
    char digits[20];
    size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(digits + at, sizeof digits - at);
}

void append_time(std::string &out, Micros time) {
    Micros seconds = time / kSecond;
    Micros fraction = time % kSecond;
    if (fraction < 0) {
        fraction += kSecond;
        --seconds;
    }
    // Messages come many to the second: the calendar is worked out once per second.
    thread_local Micros last_seconds = INT64_MIN;
    thread_local char date[64];
    if (seconds != last_seconds) {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm utc{};
        gmtime_r(&t, &utc);
        std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        last_seconds = seconds;
    }
    out += date;
    char tail[9] = ".000000Z";
    for (int i = 6; i > 0; --i, fraction /= 10) tail[i] = static_cast<char>('0' + fraction % 10);
    out.append(tail, 8);
}

void append_seconds(std::string &out, Micros duration) {
    if (duration < 0) {
        out += '-';
        duration = -duration;
    }
    append_decimal(out, static_cast<uint64_t>(duration / kSecond));
    Micros fraction = duration % kSecond;
    if (fraction == 0) return;
    char digits[7] = {'.'};
    for (int i = 6; i > 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    size_t size = 7;
    while (digits[size - 1] == '0') --size;
    out.append(digits, size);
}

const char *type_name(uint16_t type) {
    return map_stringify_cmdu_type(type);
}

}  // namespace corvex::analysis
