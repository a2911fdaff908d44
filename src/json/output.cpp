#include "json/output.h"

#include <cstdio>

namespace corvex::json {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

void append_hex(std::string &out, const uint8_t *bytes, size_t size) {
    const size_t start = out.size();
    out.resize(start + 2 * size);
    for (size_t i = 0; i < size; ++i) {
        out[start + 2 * i] = kHexDigits[bytes[i] >> 4];
        out[start + 2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
}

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
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

namespace {

// A text for a terminal: valid UTF-8 as it stands, every control character and every byte
// that is not part of valid UTF-8 as an escape, so nothing in a frame can steer the terminal.
void append_quoted_text(std::string &out, const uint8_t *bytes, size_t size) {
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
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    out += '"';
}

}  // namespace

void Output::new_line(bool dash) {
    const size_t depth = levels_.empty() ? 0 : levels_.size() - 1;
    if (!out_.empty() && out_.back() != '\n') out_ += '\n';
    out_.append(indent_ + 2 * depth - (dash ? 2 : 0), ' ');
    if (dash) out_ += "- ";
}

void Output::begin_object() {
    levels_.push_back({});
    if (style_ == Style::json) out_ += '{';
}

void Output::end_object() {
    levels_.pop_back();
    if (style_ == Style::json) out_ += '}';
}

void Output::key(const char *name) {
    Level &level = levels_.back();
    if (style_ == Style::json) {
        if (!level.first) out_ += ',';
        out_ += '"';
        out_ += name;
        out_ += "\":";
    } else {
        new_line(level.entry && level.first);
        out_ += name;
        out_ += ": ";
    }
    level.first = false;
}

void Output::begin_list(const char *name, size_t entries) {
    key(name);
    if (style_ == Style::json) {
        out_ += '[';
    } else {
        out_ += std::to_string(entries);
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
    if (style_ == Style::text && levels_.back().first) new_line(true);  // an entry of no fields
    levels_.pop_back();
    if (style_ == Style::json) out_ += '}';
}

void Output::end_list() {
    levels_.pop_back();
    if (style_ == Style::json) out_ += ']';
}

// Written by hand rather than through printf: the printer's time is mostly numbers.
void Output::number(uint64_t value, unsigned width, bool code) {
    char digits[20];
    char *const end = digits + sizeof digits;
    char *p = end;
    uint64_t rest = value;
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    out_.append(p, end);
    if (code && style_ == Style::text) {
        out_ += " (0x";
        for (unsigned shift = 8 * width; shift != 0;) {
            shift -= 4;
            out_ += kHexDigits[(value >> shift) & 0x0F];
        }
        out_ += ')';
    }
}

void Output::mac(const uint8_t *b) {
    char text[19];
    for (size_t i = 0; i < 6; ++i) {
        text[3 * i] = kHexDigits[b[i] >> 4];
        text[3 * i + 1] = kHexDigits[b[i] & 0x0F];
        text[3 * i + 2] = ':';
    }
    if (style_ == Style::json) out_ += '"';
    out_.append(text, 17);
    if (style_ == Style::json) out_ += '"';
}

void Output::hex(const uint8_t *bytes, size_t size) {
    if (style_ == Style::json) out_ += '"';
    append_hex(out_, bytes, size);
    if (style_ == Style::json) out_ += '"';
}

void Output::text(const uint8_t *bytes, size_t size) {
    if (style_ == Style::text) {
        append_quoted_text(out_, bytes, size);
    } else if (valid_utf8(bytes, size)) {
        append_json_string(out_, bytes, size);
    } else {
        out_ += "{\"hex\":\"";
        append_hex(out_, bytes, size);
        out_ += "\"}";
    }
}

}  // namespace corvex::json
