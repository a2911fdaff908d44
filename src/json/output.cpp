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

template <class Out>
void json_string_into(Out &out, const uint8_t *bytes, size_t size) {
    out += '"';
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = bytes[i];
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    const char escape[] = {
                        '\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
                    out.append(escape, sizeof escape);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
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
    json_string_into(out, bytes, size);
}

namespace {

// A text for a terminal: valid UTF-8 as it stands, every control character and every byte
// that is not part of valid UTF-8 as an escape, so nothing in a frame can steer the terminal.
void append_quoted_text(TextBuffer &out, const uint8_t *bytes, size_t size) {
    const uint8_t *end = bytes + size;
    out += '"';
    for (const uint8_t *p = bytes; p < end;) {
        const size_t n = utf8_sequence(p, end);
        const uint8_t c = *p;
        if (n > 1) {
            out.append(reinterpret_cast<const char *>(p), n);
            p += n;
            continue;
        }
        ++p;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (n == 1 && c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            const char escape[] = {'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
            out.append(escape, sizeof escape);
        }
    }
    out += '"';
}

}  // namespace

namespace {

constexpr char kSpaces[] = "                                                                ";
constexpr size_t kSpacesHeld = sizeof kSpaces - 1;

// At most 20 decimal digits, then " (0x", 16 hexadecimal digits and ")".
constexpr size_t kLongestNumber = 20 + 4 + 16 + 1;

char *put_mac(char *to, const uint8_t *b) {
    for (size_t i = 0; i < 6; ++i) {
        std::memcpy(to + 3 * i, &kHexPairs[size_t{2} * b[i]], 2);
        if (i != 5) to[3 * i + 2] = ':';
    }
    return to + 17;
}

// Written by hand rather than through printf: the printer's time is mostly numbers.
char *put_number(char *to, uint64_t value, unsigned width, bool code) {
    char digits[20];
    char *const end = digits + sizeof digits;
    char *p = end;
    uint64_t rest = value;
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    to = std::copy(p, end, to);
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

}  // namespace

void append_mac(std::string &out, const uint8_t *bytes) {
    char text[17];
    out.append(text, put_mac(text, bytes));
}

void append_decimal(std::string &out, uint64_t value) {
    char digits[kLongestNumber];
    out.append(digits, put_number(digits, value, 0, false));
}

char *Output::line(bool dash, size_t rest) {
    const size_t depth = levels_.size() - 1;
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

char *Output::text_key(const char *name, size_t rest) {
    Level &level = levels_.back();
    const size_t length = key_length(name);
    char *to = line(level.entry && level.first, length + 2 + rest);
    level.first = false;
    if (to == nullptr) return nullptr;
    to = std::copy_n(name, length, to);
    *to++ = ':';
    *to++ = ' ';
    return to;
}

void Output::begin_object() {
    levels_.push_back({});
    if (style_ == Style::json) out_ += '{';
}

void Output::end_object() {
    levels_.pop_back();
    if (style_ == Style::json) out_ += '}';
}

size_t Output::key_length(const char *name) {
    if (name != last_key_) {
        last_key_ = name;
        last_key_length_ = std::strlen(name);
    }
    return last_key_length_;
}

void Output::key(const char *name) {
    if (style_ == Style::text) {
        if (char *to = text_key(name, 0)) out_.commit_to(to);
        return;
    }
    Level &level = levels_.back();
    const size_t length = key_length(name);
    const bool comma = !level.first;
    level.first = false;
    if (char *to = out_.room(length + 4)) {
        if (comma) *to++ = ',';
        *to++ = '"';
        to = std::copy_n(name, length, to);
        *to++ = '"';
        *to++ = ':';
        out_.commit_to(to);
    }
}

void Output::number_field(const char *name, uint64_t value, unsigned width, bool code) {
    if (style_ == Style::json) {
        key(name);
        number(value, width, code);
    } else if (char *to = text_key(name, kLongestNumber)) {
        out_.commit_to(put_number(to, value, width, code));
    }
}

void Output::mac_field(const char *name, const uint8_t *bytes) {
    if (style_ == Style::json) {
        key(name);
        mac(bytes);
    } else if (char *to = text_key(name, 17)) {
        out_.commit_to(put_mac(to, bytes));
    }
}

void Output::begin_list(const char *name, size_t entries) {
    key(name);
    if (style_ == Style::json) {
        out_ += '[';
    } else {
        number(entries, 0, false);
        out_ += entries == 1 ? " entry" : " entries";
    }
    levels_.push_back({});
}

void Output::begin_entry() {
    next_value();
    if (style_ == Style::json) out_ += '{';
    levels_.push_back({.first = true, .entry = true});
}

void Output::next_value() {
    if (style_ == Style::json && !levels_.back().first) out_ += ',';
    levels_.back().first = false;
}

void Output::end_entry() {
    if (style_ == Style::text && levels_.back().first) {
        if (char *to = line(true, 0)) out_.commit_to(to);  // an entry of no fields
    }
    levels_.pop_back();
    if (style_ == Style::json) out_ += '}';
}

void Output::end_list() {
    levels_.pop_back();
    if (style_ == Style::json) out_ += ']';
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
    } else if (valid_utf8(bytes, size)) {
        json_string_into(out_, bytes, size);
    } else {
        out_ += "{\"hex\":\"";
        hex_into(out_, bytes, size);
        out_ += "\"}";
    }
}

}  // namespace corvex::json
