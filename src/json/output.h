// Where a printer writes a record: an indented text, one field a line, or JSON on one line.
// Both spell the same tree of named fields, lists and values; only the punctuation differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/text_buffer.h"

namespace corvex::json {

class Output {
  public:
    enum class Style : uint8_t { text, json };

    // Text lines start with `indent` spaces; JSON ignores it.
    Output(TextBuffer &out, Style style, unsigned indent = 0)
        : out_(out), style_(style), indent_(indent) {
        levels_.reserve(8);
    }

    Style style() const { return style_; }

    void begin_object();
    void end_object();
    void key(const char *name);
    void begin_list(const char *name, size_t entries);
    void begin_entry();
    // A JSON value of a list that is not an entry of fields (an object of its own).
    void next_value();
    void end_entry();
    void end_list();

    // A number of `width` bytes; a code or a bit set is shown in hexadecimal as well.
    void number(uint64_t value, unsigned width, bool code);
    void mac(const uint8_t *bytes);
    // A key and its value at once: most fields are one of these, written in one piece.
    void number_field(const char *name, uint64_t value, unsigned width, bool code);
    void mac_field(const char *name, const uint8_t *bytes);
    void hex(const uint8_t *bytes, size_t size);
    // Bytes meant as text, shown as a text whatever they hold.
    void text(const uint8_t *bytes, size_t size);
    // Raw JSON or text, as it stands.
    void raw(std::string_view value) { out_.append(value); }

  private:
    struct Level {
        bool first = true;   // no key written at this level yet
        bool entry = false;  // a list entry: its first key carries the dash
    };

    // Starts a text line (the break after the line before, the indentation, the dash of an
    // entry's first field) with room for `rest` more bytes; returns where they go, or null
    // once memory ran out.
    char *line(bool dash, size_t rest);
    // A text line up to its key and ": ", with room for `rest` bytes of value.
    char *text_key(const char *name, size_t rest);
    // Keys are the names of fields, never changed while shown, and they repeat down a list:
    // the length of the last one is kept.
    size_t key_length(const char *name);

    TextBuffer &out_;
    Style style_;
    unsigned indent_;
    std::vector<Level> levels_;
    const char *last_key_ = nullptr;
    size_t last_key_length_ = 0;
};

// Appends a MAC address as aa:bb:cc:dd:ee:ff.
void append_mac(std::string &out, const uint8_t *bytes);
// Appends a number in decimal.
void append_decimal(std::string &out, uint64_t value);

// The number of bytes of the UTF-8 sequence at the start of [p, end), or 0 when it is not
// one: overlong forms, surrogates and values above U+10FFFF are not.
size_t utf8_sequence(const uint8_t *p, const uint8_t *end);

bool valid_utf8(const uint8_t *bytes, size_t size);

// A JSON string literal for valid UTF-8 text, quotes included.
void append_json_string(std::string &out, const uint8_t *bytes, size_t size);

}  // namespace corvex::json
