#include "json/output.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace corvex::json {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Every byte's two hexadecimal digits, so that a byte is one copy rather than two lookups.
constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (size_t b = 0; b < 256; ++b) {
        pairs[size_t{2} * b] = kHexDigits[b >> 4];
        pairs[size_t{2} * b + 1] = kHexDigits[b & 0x0F];
    }
    return pairs;
}();

void put_hex(char *to, const uint8_t *bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) std::memcpy(to + 2 * i, &kHexPairs[size_t{2} * bytes[i]], 2);
}

void hex_into(TextBuffer &out, const uint8_t *bytes, size_t size) {
    if (char *to = out.room(2 * size)) {
        put_hex(to, bytes, size);
        out.commit(2 * size);
    }
}

// Bytes that stand for themselves in a JSON string and in a terminal's quoted text alike:
// printable ASCII but the quote and the backslash. A text is copied in runs of these.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (size_t c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

const uint8_t *plain_run(const uint8_t *p, const uint8_t *end) {
    while (p != end && kPlain[*p]) ++p;
    return p;
}

// The most a JSON string of `size` bytes takes: every byte a \u00XX escape, and the quotes.
size_t json_string_bound(size_t size) {
    return 6 * size + 2;
}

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

}  // namespace

size_t utf8_sequence(const uint8_t *p, const uint8_t *end) {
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

bool valid_utf8(const uint8_t *bytes, size_t size) {
    const uint8_t *end = bytes + size;
    for (const uint8_t *p = bytes; p < end;) {
        const size_t n = utf8_sequence(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

void append_json_string(std::string &out, const uint8_t *bytes, size_t size) {
    const size_t before = out.size();
    out.resize(before + json_string_bound(size));
    char *end = put_json_string(out.data() + before, bytes, size);
    out.resize(end == nullptr ? before : static_cast<size_t>(end - out.data()));
}

namespace {

// A text for a terminal: valid UTF-8 as it stands, every control character and every byte
// that is not part of valid UTF-8 as an escape, so nothing in a frame can steer the terminal.
void append_quoted_text(TextBuffer &out, const uint8_t *bytes, size_t size) {
    char *to = out.room(4 * size + 2);  // every byte a \xHH escape, and the quotes
    if (to == nullptr) return;
    const uint8_t *const end = bytes + size;
    *to++ = '"';
    for (const uint8_t *p = bytes;;) {
        const uint8_t *run = p;
        p = plain_run(p, end);
        std::memcpy(to, run, static_cast<size_t>(p - run));
        to += p - run;
        if (p == end) break;
        const uint8_t c = *p;
        const size_t n = c >= 0x80 ? utf8_sequence(p, end) : 1;
        if (n > 1) {
            std::memcpy(to, p, n);
            to += n;
            p += n;
            continue;
        }
        ++p;
        *to++ = '\\';
        if (c == '"' || c == '\\') {
            *to++ = static_cast<char>(c);
        } else {
            const char escape[] = {'x', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
            to = std::copy_n(escape, sizeof escape, to);
        }
    }
    *to++ = '"';
    out.commit_to(to);
}

}  // namespace

namespace {

constexpr char kSpaces[] = "                                                                ";
constexpr size_t kSpacesHeld = sizeof kSpaces - 1;

// Every number below 100 as two decimal digits.
constexpr std::array<char, 200> kDecimalPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

unsigned decimal_digits(uint64_t value) {
    unsigned digits = 1;
    for (uint64_t bound = 10; digits < 20 && value >= bound; bound *= 10) ++digits;
    return digits;
}

}  // namespace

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

char *Output::line(bool dash, size_t rest) {
    const size_t depth = depth_ - 1;
    const bool breaks = !out_.empty() && out_.back() != '\n';
    const size_t spaces = indent_ + 2 * depth - (dash ? 2 : 0);
    // Room for all the spaces held, so that the usual indentation is one copy of fixed size.
    char *to = out_.room(1 + spaces + 2 + rest + kSpacesHeld);
    if (to == nullptr) return nullptr;
    if (breaks) *to++ = '\n';
    if (spaces <= kSpacesHeld) {
        std::memcpy(to, kSpaces, kSpacesHeld);
    } else {
        std::memset(to, ' ', spaces);
    }
    to += spaces;
    if (dash) {
        *to++ = '-';
        *to++ = ' ';
    }
    return to;
}

char *Output::text_key(std::string_view name, size_t rest) {
    Level &level = this->level();
    char *to = line(level.entry && level.first, name.size() + 2 + rest);
    level.first = false;
    if (to == nullptr) return nullptr;
    to = std::copy_n(name.data(), name.size(), to);
    *to++ = ':';
    *to++ = ' ';
    return to;
}

void Output::begin_list(std::string_view name, size_t entries) {
    key(name);
    if (style_ == Style::json) {
        out_ += '[';
    } else {
        number(entries, 0, false);
        out_ += entries == 1 ? " entry" : " entries";
    }
    push({});
}

void Output::empty_entry() {
    if (char *to = line(true, 0)) out_.commit_to(to);
}

void Output::number(uint64_t value, unsigned width, bool code) {
    if (char *to = out_.room(kLongestNumber)) {
        out_.commit_to(put_number(to, value, width, code && style_ == Style::text));
    }
}

void Output::mac(const uint8_t *b) {
    const bool quoted = style_ == Style::json;
    char *to = out_.room(19);
    if (to == nullptr) return;
    if (quoted) *to++ = '"';
    to = put_mac(to, b);
    if (quoted) *to++ = '"';
    out_.commit_to(to);
}

void Output::hex(const uint8_t *bytes, size_t size) {
    if (style_ == Style::json) out_ += '"';
    hex_into(out_, bytes, size);
    if (style_ == Style::json) out_ += '"';
}

void Output::text(const uint8_t *bytes, size_t size) {
    if (style_ == Style::text) {
        append_quoted_text(out_, bytes, size);
        return;
    }
    // Written as a string at once, and taken back for the hexadecimal form when the bytes
    // turn out not to be UTF-8: one pass over the text either way.
    char *to = out_.room(json_string_bound(size));
    if (to == nullptr) return;
    if (char *end = put_json_string(to, bytes, size)) {
        out_.commit_to(end);
        return;
    }
    out_ += "{\"hex\":\"";
    hex_into(out_, bytes, size);
    out_ += "\"}";
}

}  // namespace corvex::json
