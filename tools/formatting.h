// How addresses and times read, alike in the text and the JSON output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "message.h"

namespace corvex::tool {

std::string mac_text(const Mac &mac);
void append_mac(std::string &out, const Mac &mac);
// Parses "aa:bb:cc:dd:ee:ff".
std::optional<Mac> parse_mac(const std::string &text);

// "2023-11-14 22:13:20.000001" (UTC), or with `iso` "2023-11-14T22:13:20.000001Z".
std::string time_text(int64_t seconds, uint32_t microseconds, bool iso);
void append_time(std::string &out, int64_t seconds, uint32_t microseconds, bool iso);

// The date of the last day shown, for a caller that shows many times a day: packets come
// many to the second, and the calendar is then worked out once a day.
struct Calendar {
    int64_t days = 0;
    bool known = false;
    std::string date;
};
void append_time(std::string &out, int64_t seconds, uint32_t microseconds, bool iso,
                 Calendar &calendar);
// Parses the ISO form back.
bool parse_iso_time(const std::string &text, int64_t &seconds, uint32_t &microseconds);

}  // namespace corvex::tool
