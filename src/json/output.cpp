#include "json/output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text_writers.h"

namespace corvex::json {

namespace {

using text::json_string_bound;
using text::kHexDigits;
using text::plain_run;
using text::put_hex;
using text::put_json_string;
using text::utf8_sequence;

void hex_into(TextBuffer &out, const uint8_t *bytes, size_t size) {
    if (char *to = out.room(2 * size)) {
        put_hex(to, bytes, size);
        out.commit(2 * size);
    }
}

}  // namespace

namespace {

// A text that holds nothing to escape, in quotes: the same in JSON and in the text, and
// asking room for its own size rather than for the most its escapes could take.
void append_plain_quoted(TextBuffer &out, const uint8_t *bytes, size_t size) {
    if (char *to = out.room(size + 2)) {
        *to++ = '"';
        std::memcpy(to, bytes, size);
        to[size] = '"';
        out.commit_to(to + size + 1);
    }
}

// A text for a terminal: valid UTF-8 as it stands, every control character and every byte
// that is not part of valid UTF-8 as an escape, so nothing in a frame can steer the terminal.
void append_quoted_text(TextBuffer &out, const uint8_t *bytes, size_t size) {
    const uint8_t *const end = bytes + size;
    if (plain_run(bytes, end) == end) {
        append_plain_quoted(out, bytes, size);
        return;
    }
    char *to = out.room(4 * size + 2);  // every byte a \xHH escape, and the quotes
    if (to == nullptr) return;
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

}  // namespace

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
    // Most texts are plain ASCII: found so in one pass of words, and copied as they stand.
    if (plain_run(bytes, bytes + size) == bytes + size) {
        append_plain_quoted(out_, bytes, size);
        return;
    }
    // Written as a string at once, and taken back for the hexadecimal form when the bytes
    // turn out not to be UTF-8: one pass over the rest of the text either way.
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

namespace {

char *put(char *to, std::string_view piece) {
    std::memcpy(to, piece.data(), piece.size());
    return to + piece.size();
}

// A code in hexadecimal alone, its `width` bytes in full.
char *put_code(char *to, uint64_t value, unsigned width) {
    *to++ = '0';
    *to++ = 'x';
    for (unsigned shift = 8 * width; shift != 0;) {
        shift -= 4;
        *to++ = kHexDigits[(value >> shift) & 0x0F];
    }
    return to;
}

}  // namespace

void Output::named_field(std::string_view name, uint64_t value, unsigned width, bool code,
                         std::string_view value_name) {
    if (value_name.empty()) return number_field(name, value, width, code);
    if (style_ == Style::json) {
        // ,"<name>/name":"<value name>" after the number
        char *to = json_key(name, kLongestNumber + name.size() + value_name.size() + 12);
        if (to == nullptr) return;
        to = put_number(to, value, width, false);
        *to++ = ',';
        *to++ = '"';
        to = put(to, name);
        to = put(to, "/name\":\"");
        to = put(to, value_name);
        *to++ = '"';
        out_.commit_to(to);
        return;
    }
    char *to = text_key(name, kLongestNumber + 1 + value_name.size());
    if (to == nullptr) return;
    to = code ? put_code(to, value, width) : put_number(to, value, width, false);
    *to++ = ' ';
    out_.commit_to(put(to, value_name));
}

void Output::bits_field(std::string_view name, uint64_t value, unsigned width, bool code,
                        const std::string_view *names, size_t count) {
    if (count == 0) return number_field(name, value, width, code);
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) length += names[i].size() + 3;
    if (style_ == Style::json) {
        char *to = json_key(name, kLongestNumber + name.size() + 12 + length);
        if (to == nullptr) return;
        to = put_number(to, value, width, false);
        *to++ = ',';
        *to++ = '"';
        to = put(to, name);
        to = put(to, "/names\":[");
        for (size_t i = 0; i < count; ++i) {
            if (i != 0) *to++ = ',';
            *to++ = '"';
            to = put(to, names[i]);
            *to++ = '"';
        }
        *to++ = ']';
        out_.commit_to(to);
        return;
    }
    char *to = text_key(name, kLongestNumber + length);
    if (to == nullptr) return;
    to = code ? put_code(to, value, width) : put_number(to, value, width, false);
    for (size_t i = 0; i < count; ++i) to = put(put(to, i == 0 ? " " : ", "), names[i]);
    out_.commit_to(to);
}

}  // namespace corvex::json
