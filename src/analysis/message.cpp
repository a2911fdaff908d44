/*
 * Writes addresses, numbers, times and durations as text, either into room the caller provides or
 * onto the end of a string. The MAC, time and seconds appenders fill a local array through the
 * matching put function and append just the chars it wrote, with no terminator involved. TimeText
 * keeps the calendar text of the last second it worked out, and append_time holds one such object
 * per thread, so threads share no state there.
 */
#include "analysis/message.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "corvex/json.h"
#include "text_writers.h"

namespace corvex::analysis {

void put_mac(char *out, Mac mac) {
    for (size_t i = 0; i < 6; ++i) {
        // The shift runs from 40 for the first byte down to 0 for the last.
        const auto byte = static_cast<uint8_t>(mac >> (40 - 8 * i));
        std::memcpy(out + 3 * i, &text::kHexPairs[size_t{2} * byte], 2);
        if (i < 5) out[3 * i + 2] = ':';
    }
}

void append_mac(std::string &out, Mac mac) {
    char text[17];
    put_mac(text, mac);
    out.append(text, sizeof text);
}

std::string mac_text(Mac mac) {
    std::string out;
    append_mac(out, mac);
    return out;
}

void append_decimal(std::string &out, uint64_t value) {
    text::append_decimal(out, value);
}

size_t put_seconds(char *out, Micros duration) {
    char *at = out;
    if (duration < 0) {
        *at++ = '-';
        duration = -duration;
    }
    const auto whole = static_cast<uint64_t>(duration / kSecond);
    if (whole < 10) {
        *at++ = static_cast<char>('0' + whole);
    } else {
        at = text::put_number(at, whole, 0, false);
    }
    const auto fraction = static_cast<uint32_t>(duration % kSecond);
    if (fraction != 0) {
        *at++ = '.';
        TimeText::put_six_digits(at, fraction);
        // The fraction is not 0 here, so some digit stops the loop: 12000 gives "012000", cut to
        // "012".
        size_t size = 6;
        while (at[size - 1] == '0') --size;
        at += size;
    }
    return static_cast<size_t>(at - out);
}

void TimeText::work_out(Micros seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    // A year past 9999 is cut rather than let run over.
    std::memcpy(date_, date, 19);
    // Set together with date_, since put() skips this work while the second stays the same.
    seconds_ = seconds;
}

void append_time(std::string &out, Micros time) {
    thread_local TimeText times;
    char text[kTimeSize];
    times.put(text, time);
    out.append(text, sizeof text);
}

void append_seconds(std::string &out, Micros duration) {
    char text[kLongestSeconds];
    out.append(text, put_seconds(text, duration));
}

const char *type_name(uint16_t type) {
    const char *name = corvex_cmdu_type_name(type);
    return name == nullptr ? "" : name;
}

}  // namespace corvex::analysis
