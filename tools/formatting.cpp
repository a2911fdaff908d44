#include "formatting.h"

#include <cstdio>
#include <ctime>

#include "json/output.h"

namespace corvex::tool {

void append_mac(std::string &out, const Mac &mac) {
    json::append_mac(out, mac.data());
}

std::string mac_text(const Mac &mac) {
    std::string text;
    append_mac(text, mac);
    return text;
}

std::optional<Mac> parse_mac(const std::string &text) {
    Mac mac;
    unsigned b[6];
    char extra = 0;
    if (text.size() != 17 || std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1],
                                         &b[2], &b[3], &b[4], &b[5], &extra) != 6) {
        return std::nullopt;
    }
    for (size_t i = 0; i < mac.size(); ++i) mac[i] = static_cast<uint8_t>(b[i]);
    return mac;
}

void append_time(std::string &out, int64_t seconds, uint32_t microseconds, bool iso) {
    // Packets come many to the second: the calendar is worked out once per second.
    static int64_t last_seconds = -1;
    static char date[64];
    if (seconds != last_seconds) {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm utc{};
        gmtime_r(&t, &utc);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        last_seconds = seconds;
    }
    const size_t at = out.size();
    out += date;
    if (iso) out[at + 10] = 'T';
    char fraction[8] = ".000000";
    for (int i = 6; i > 0; --i, microseconds /= 10)
        fraction[i] = static_cast<char>('0' + microseconds % 10);
    out += fraction;
    if (iso) out += 'Z';
}

std::string time_text(int64_t seconds, uint32_t microseconds, bool iso) {
    std::string text;
    append_time(text, seconds, microseconds, iso);
    return text;
}

bool parse_iso_time(const std::string &text, int64_t &seconds, uint32_t &microseconds) {
    std::tm utc{};
    unsigned fraction = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%6uZ%n", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &fraction, &used) != 7 ||
        static_cast<size_t>(used) != text.size() || text.size() != 27) {
        return false;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    seconds = timegm(&utc);
    microseconds = fraction;
    return true;
}

const char *direction_text(CookedDirection direction) {
    switch (direction) {
        case CookedDirection::to_us:
            return "to us";
        case CookedDirection::broadcast:
            return "broadcast";
        case CookedDirection::multicast:
            return "multicast";
        case CookedDirection::to_other_host:
            return "to another host";
        case CookedDirection::sent_by_us:
            break;
    }
    return "sent by us";
}

}  // namespace corvex::tool
