#include "formatting.h"

#include <cstdio>

#include "text_writers.h"

namespace corvex::tool {

void append_mac(std::string &out, const Mac &mac) {
    text::append_mac(out, mac.data());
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

namespace {

constexpr int64_t kDay = 86400;

int64_t floor_div(int64_t a, int64_t b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

// The proleptic Gregorian calendar in whole eras of 400 years (146097 days), so that
// every day a 64-bit count of seconds can name has a date, years past 9999 and before 1
// included, without the C library's int-sized year.
struct Date {
    int64_t year;
    unsigned month;  // 1 to 12
    unsigned day;    // 1 to 31
};

Date date_of(int64_t days) {
    const int64_t z = days + 719468;  // from 0000-03-01, so that a leap day ends each year
    const int64_t era = floor_div(z, 146097);
    const int64_t of_era = z - era * 146097;
    const int64_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const int64_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t shifted_month = (5 * of_year + 2) / 153;  // 0 for March
    const auto day = static_cast<unsigned>(of_year - (153 * shifted_month + 2) / 5 + 1);
    const auto month =
        static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int64_t days_of(const Date &d) {
    const int64_t year = d.year - (d.month <= 2 ? 1 : 0);
    const int64_t era = floor_div(year, 400);
    const int64_t year_of_era = year - era * 400;
    const int64_t shifted_month = d.month > 2 ? d.month - 3 : d.month + 9;
    const int64_t of_year = (153 * shifted_month + 2) / 5 + d.day - 1;
    const int64_t of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + of_year;
    return era * 146097 + of_era - 719468;
}

unsigned days_in_month(int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// `count` decimal digits of `value`, zeros in front; written in place, since printf took a
// tenth of the time of showing a message.
char *put_digits(char *to, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) to[i] = static_cast<char>('0' + value % 10);
    return to + count;
}

// Four digits from 0 to 9999; beyond, a sign and as many digits as it takes.
void append_year(std::string &out, int64_t year) {
    char text[32];
    if (year >= 0 && year <= 9999) {
        out.append(text, put_digits(text, static_cast<uint32_t>(year), 4));
        return;
    }
    if (year > 0) {
        std::snprintf(text, sizeof text, "+%lld", static_cast<long long>(year));
    } else {
        // A year a count of seconds reaches is far from the end of its type.
        std::snprintf(text, sizeof text, "-%04lld", -static_cast<long long>(year));
    }
    out += text;
}

}  // namespace

void append_time(std::string &out, int64_t seconds, uint32_t microseconds, bool iso) {
    Calendar once;
    append_time(out, seconds, microseconds, iso, once);
}

void append_time(std::string &out, int64_t seconds, uint32_t microseconds, bool iso,
                 Calendar &calendar) {
    // A capture may hold a microsecond count of a million or more: it carries into the
    // seconds, added to the time of day so that nothing overflows.
    const int64_t carried = microseconds / 1000000;
    microseconds %= 1000000;
    int64_t days = seconds / kDay;
    int64_t of_day = seconds % kDay;
    if (of_day < 0) {
        of_day += kDay;
        --days;
    }
    of_day += carried;
    days += of_day / kDay;
    of_day %= kDay;

    if (!calendar.known || days != calendar.days) {
        const Date d = date_of(days);
        calendar.date.clear();
        append_year(calendar.date, d.year);
        char rest[6] = {'-', 0, 0, '-'};
        put_digits(rest + 1, d.month, 2);
        put_digits(rest + 4, d.day, 2);
        calendar.date.append(rest, sizeof rest);
        calendar.days = days;
        calendar.known = true;
    }
    out += calendar.date;
    char clock[17];
    char *to = clock;
    *to++ = iso ? 'T' : ' ';
    to = put_digits(to, static_cast<uint32_t>(of_day / 3600), 2);
    *to++ = ':';
    to = put_digits(to, static_cast<uint32_t>(of_day / 60 % 60), 2);
    *to++ = ':';
    to = put_digits(to, static_cast<uint32_t>(of_day % 60), 2);
    *to++ = '.';
    to = put_digits(to, microseconds, 6);
    if (iso) *to++ = 'Z';
    out.append(clock, to);
}

std::string time_text(int64_t seconds, uint32_t microseconds, bool iso) {
    std::string text;
    append_time(text, seconds, microseconds, iso);
    return text;
}

bool parse_iso_time(const std::string &text, int64_t &seconds, uint32_t &microseconds) {
    // [+|-]YYYY-MM-DDTHH:MM:SS.ffffffZ, with a sign for years of more than four digits.
    size_t at = 0;
    const auto digits = [&](size_t count, int64_t &value) {
        if (text.size() - at < count) return false;
        value = 0;
        for (size_t end = at + count; at < end; ++at) {
            if (text[at] < '0' || text[at] > '9') return false;
            value = value * 10 + (text[at] - '0');
        }
        return true;
    };
    const auto literal = [&](char c) { return at < text.size() && text[at++] == c; };
    int64_t year = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        ++at;
        // More digits than any year a 64-bit count of seconds reaches are refused below.
        const size_t end = text.find('-', at);
        if (end == std::string::npos || end - at < 4 || end - at > 12 || !digits(end - at, year)) {
            return false;
        }
        if (negative) year = -year;
    } else if (!digits(4, year)) {
        return false;
    }
    int64_t month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!literal('-') || !digits(2, month) || !literal('-') || !digits(2, day) || !literal('T') ||
        !digits(2, hour) || !literal(':') || !digits(2, minute) || !literal(':') ||
        !digits(2, second) || !literal('.') || !digits(6, fraction) || !literal('Z') ||
        at != text.size()) {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, static_cast<unsigned>(month)) || hour > 23 || minute > 59 ||
        second > 59) {
        return false;
    }
    const int64_t days = days_of({year, static_cast<unsigned>(month), static_cast<unsigned>(day)});
    // Before 1970 the day's start can lie just past the earliest count while its seconds
    // do not: counted from the next day's start down.
    const int64_t of_day = hour * 3600 + minute * 60 + second;
    const int64_t from = days < 0 ? days + 1 : days;
    int64_t total = 0;
    if (__builtin_mul_overflow(from, kDay, &total) ||
        __builtin_add_overflow(total, days < 0 ? of_day - kDay : of_day, &total)) {
        return false;
    }
    seconds = total;
    microseconds = static_cast<uint32_t>(fraction);
    return true;
}

}  // namespace corvex::tool
