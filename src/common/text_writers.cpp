#include "text_writers.h"

#include <algorithm>

namespace corvex::text {
namespace {

// Every number below 100 as two decimal digits.
constexpr std::array<char, 200> kDecimalPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

constexpr std::array<uint64_t, 20> kPowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// From the count of binary digits: 1233 / 4096 is just above log10(2), so `guess` is the
// count of decimal digits less one, or one more than that.
unsigned decimal_digits(uint64_t value) {
    const uint64_t v = value | 1;
    const auto guess = static_cast<unsigned>((64 - __builtin_clzll(v)) * 1233) >> 12;
    return guess + 1 - (v < kPowersOfTen[guess] ? 1 : 0);
}

}  // namespace

// Writes the JSON string of a text at `to`, which has room for json_string_bound(size);
// returns its end, or null when the text is not valid UTF-8.
char *put_json_string(char *to, const uint8_t *bytes, size_t size) {
    const uint8_t *const end = bytes + size;
    *to++ = '"';
    for (const uint8_t *p = bytes;;) {
        const uint8_t *run = p;
        p = plain_run(p, end);
        std::memcpy(to, run, static_cast<size_t>(p - run));
        to += p - run;
        if (p == end) break;
        const uint8_t c = *p;
        if (c >= 0x80) {
            const size_t n = utf8_sequence(p, end);
            if (n == 0) return nullptr;
            std::memcpy(to, p, n);
            to += n;
            p += n;
            continue;
        }
        ++p;
        *to++ = '\\';
        switch (c) {
            case '"':
            case '\\':
                *to++ = static_cast<char>(c);
                break;
            case '\n':
                *to++ = 'n';
                break;
            case '\r':
                *to++ = 'r';
                break;
            case '\t':
                *to++ = 't';
                break;
            default:
                if (c < 0x20) {
                    const char escape[] = {'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
                    to = std::copy_n(escape, sizeof escape, to);
                } else {
                    to[-1] = static_cast<char>(c);  // DEL stands as it is
                }
        }
    }
    *to++ = '"';
    return to;
}

char *put_mac(char *to, const uint8_t *b) {
    for (size_t i = 0; i < 6; ++i) {
        std::memcpy(to + 3 * i, &kHexPairs[size_t{2} * b[i]], 2);
        if (i != 5) to[3 * i + 2] = ':';
    }
    return to + 17;
}

// Written by hand rather than through printf: the printer's time is mostly numbers. The
// digits are counted first, so that each goes straight to its place, two at a time.
char *put_number(char *to, uint64_t value, unsigned width, bool code) {
    char *const end = to + decimal_digits(value);
    char *p = end;
    uint64_t rest = value;
    while (rest >= 100) {
        p -= 2;
        std::memcpy(p, &kDecimalPairs[2 * (rest % 100)], 2);
        rest /= 100;
    }
    if (rest >= 10) {
        p -= 2;
        std::memcpy(p, &kDecimalPairs[2 * rest], 2);
    } else {
        *--p = static_cast<char>('0' + rest);
    }
    to = end;
    if (code) {
        to = std::copy_n(" (0x", 4, to);
        for (unsigned shift = 8 * width; shift != 0;) {
            shift -= 4;
            *to++ = kHexDigits[(value >> shift) & 0x0F];
        }
        *to++ = ')';
    }
    return to;
}

void append_mac(std::string &out, const uint8_t *bytes) {
    char text[17];
    out.append(text, put_mac(text, bytes));
}

void append_decimal(std::string &out, uint64_t value) {
    char digits[kLongestNumber];
    out.append(digits, put_number(digits, value, 0, false));
}

void append_json_string(std::string &out, const uint8_t *bytes, size_t size) {
    const size_t before = out.size();
    out.resize(before + json_string_bound(size));
    char *end = put_json_string(out.data() + before, bytes, size);
    out.resize(end == nullptr ? before : static_cast<size_t>(end - out.data()));
}

}  // namespace corvex::text
