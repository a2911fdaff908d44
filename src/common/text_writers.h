// The writers of text that the JSON library and the tool share, compiled once into a small
// library of their own: hexadecimal digits, MAC addresses, decimal numbers, UTF-8 checks
// and JSON string literals. The pieces a writer calls for every byte are inline here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace corvex::text {

inline constexpr char kHexDigits[] = "0123456789abcdef";

// Every byte's two hexadecimal digits, so that a byte is one copy rather than two lookups.
inline constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (size_t b = 0; b < 256; ++b) {
        pairs[size_t{2} * b] = kHexDigits[b >> 4];
        pairs[size_t{2} * b + 1] = kHexDigits[b & 0x0F];
    }
    return pairs;
}();

inline void put_hex(char *to, const uint8_t *bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) std::memcpy(to + 2 * i, &kHexPairs[size_t{2} * bytes[i]], 2);
}

// Bytes that stand for themselves in a JSON string and in a terminal's quoted text alike:
// printable ASCII but the quote and the backslash. A text is copied in runs of these.
inline constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (size_t c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// Whether any of the eight bytes of `word` is not plain: below 0x20, 0x7F or above, a quote
// or a backslash. A byte of 0x80 or above shows in the word's own high bits; below that, a
// high bit comes out of a subtraction only for a byte under what is subtracted (or a borrow
// from such a byte further down), so each test is exact for the word as a whole.
constexpr bool word_needs_look(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101U;
    constexpr uint64_t highs = 0x8080808080808080U;
    const uint64_t quote = (word ^ (uint64_t{'"'} * ones)) - ones;
    const uint64_t backslash = (word ^ (uint64_t{'\\'} * ones)) - ones;
    const uint64_t del = (word ^ (0x7F * ones)) - ones;
    return ((word | (word - 0x20 * ones) | quote | backslash | del) & highs) != 0;
}

// The end of the run of plain bytes that starts at p: eight bytes at a time, the last few and
// the word that holds the run's end one by one.
inline const uint8_t *plain_run(const uint8_t *p, const uint8_t *end) {
    while (end - p >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        if (word_needs_look(word)) break;
        p += 8;
    }
    while (p != end && kPlain[*p]) ++p;
    return p;
}

// The number of bytes of the UTF-8 sequence at the start of [p, end), or 0 when it is not
// one: overlong forms, surrogates and values above U+10FFFF are not.
inline size_t utf8_sequence(const uint8_t *p, const uint8_t *end) {
    const uint8_t lead = p[0];
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3FU);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return length;
}

inline bool valid_utf8(const uint8_t *bytes, size_t size) {
    const uint8_t *end = bytes + size;
    for (const uint8_t *p = bytes; p < end;) {
        const size_t n = utf8_sequence(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

// A text kept in a fixed field padded with zeros: its bytes before the first zero.
inline size_t padded_length(const uint8_t *field, size_t size) {
    const void *zero = std::memchr(field, 0, size);
    return zero == nullptr ? size : static_cast<size_t>(static_cast<const uint8_t *>(zero) - field);
}

// Whether bytes that hold a text can be shown as that text and read back from it to the same
// bytes: they are UTF-8, and in a field padded with zeros nothing but zeros follows the first.
inline bool shown_as_text(const uint8_t *bytes, size_t size, bool padded) {
    const size_t length = padded ? padded_length(bytes, size) : size;
    for (size_t i = length; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return valid_utf8(bytes, length);
}

// The most a JSON string of `size` bytes takes: every byte a \u00XX escape, and the quotes.
inline size_t json_string_bound(size_t size) {
    return 6 * size + 2;
}

// Writes the JSON string of a text at `to`, which has room for json_string_bound(size);
// returns its end, or null when the text is not valid UTF-8.
char *put_json_string(char *to, const uint8_t *bytes, size_t size);

// The pieces every writer puts in place: each writes at `to`, which has room for it, and
// returns the end of what it wrote.
// At most 20 decimal digits, then " (0x", 16 hexadecimal digits and ")".
inline constexpr size_t kLongestNumber = 20 + 4 + 16 + 1;
char *put_number(char *to, uint64_t value, unsigned width, bool code);
inline constexpr size_t kMacText = 17;
char *put_mac(char *to, const uint8_t *bytes);

// The same onto a std::string: a MAC address as aa:bb:cc:dd:ee:ff, a number in decimal, a
// JSON string literal for valid UTF-8 text, quotes included, and nothing for other bytes.
void append_mac(std::string &out, const uint8_t *bytes);
void append_decimal(std::string &out, uint64_t value);
void append_json_string(std::string &out, const uint8_t *bytes, size_t size);

}  // namespace corvex::text
