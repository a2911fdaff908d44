// Where a printer writes a record: an indented text, one field a line, or JSON on one line.
// Both spell the same tree of named fields, lists and values; only the punctuation differs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/text_buffer.h"
#include "text_writers.h"

namespace corvex::json {

// The pieces every writer puts in place, shared with the tool.
using text::kLongestNumber;
using text::kMacText;
using text::put_mac;
using text::put_number;

class Output {
  public:
    enum class Style : uint8_t { text, json };

    // Text lines start with `indent` spaces; JSON ignores it.
    Output(TextBuffer &out, Style style, unsigned indent = 0)
        : out_(out), style_(style), indent_(indent) {}

    Style style() const { return style_; }

    // Keys are the names of fields, given with their length: a printer's are constants, whose
    // length is known while compiling.
    void begin_object() {
        push({});
        if (style_ == Style::json) out_ += '{';
    }
    void end_object() { close('}'); }
    void key(std::string_view name) {
        char *to = style_ == Style::json ? json_key(name, 0) : text_key(name, 0);
        if (to != nullptr) out_.commit_to(to);
    }
    void begin_list(std::string_view name, size_t entries);
    void begin_entry() {
        next_value();
        if (style_ == Style::json) out_ += '{';
        push({.first = true, .entry = true});
    }
    // A JSON value of a list that is not an entry of fields (an object of its own).
    void next_value() {
        Level &level = this->level();
        if (style_ == Style::json && !level.first) out_ += ',';
        level.first = false;
    }
    void end_entry() {
        if (style_ == Style::text && level().first) empty_entry();
        close('}');
    }
    void end_list() { close(']'); }

    // A number of `width` bytes; a code or a bit set is shown in hexadecimal as well.
    void number(uint64_t value, unsigned width, bool code);
    void mac(const uint8_t *bytes);
    // A key and its value at once: most fields are one of these, written in one piece.
    void number_field(std::string_view name, uint64_t value, unsigned width, bool code) {
        const bool json = style_ == Style::json;
        char *to = json ? json_key(name, kLongestNumber) : text_key(name, kLongestNumber);
        if (to != nullptr) out_.commit_to(put_number(to, value, width, code && !json));
    }
    // A number with the name of its value. In text the name follows the number on its
    // line, where a code is shown in hexadecimal alone (the name stands for the decimal);
    // JSON keeps the number as the value and carries the name beside it under the key
    // "<name>/name", which no field can have, so that a reader passes it by. Without a
    // name it is a number_field.
    void named_field(std::string_view name, uint64_t value, unsigned width, bool code,
                     std::string_view value_name);
    // The same for a bit set, with the names of the bits that are set: in text one after
    // the other, in JSON an array under "<name>/names".
    void bits_field(std::string_view name, uint64_t value, unsigned width, bool code,
                    const std::string_view *names, size_t count);
    void mac_field(std::string_view name, const uint8_t *bytes) {
        const bool json = style_ == Style::json;
        char *to = json ? json_key(name, kMacText + 2) : text_key(name, kMacText);
        if (to == nullptr) return;
        if (json) *to++ = '"';
        to = put_mac(to, bytes);
        if (json) *to++ = '"';
        out_.commit_to(to);
    }
    void hex(const uint8_t *bytes, size_t size);
    // Bytes meant as text, shown as a text whatever they hold.
    void text(const uint8_t *bytes, size_t size);
    // Raw JSON or text, as it stands.
    void raw(std::string_view value) { out_.append(value); }
    // Keys and their values written beforehand in this style (constants of the library), as
    // the next fields of the object open.
    void fields(std::string_view written) {
        Level &level = this->level();
        if (style_ == Style::json && !level.first) out_ += ',';
        level.first = false;
        out_.append(written);
    }

  private:
    struct Level {
        bool first = true;   // no key written at this level yet
        bool entry = false;  // a list entry: its first key carries the dash
    };

    // Records nest a few levels deep, as their descriptions do; beyond this depth a level
    // is not kept, and what is written there loses only its punctuation.
    static constexpr size_t kDeepest = 32;

    Level &level() { return levels_[(depth_ < kDeepest ? depth_ : kDeepest) - 1]; }
    void push(Level level) {
        ++depth_;
        this->level() = level;
    }
    // Leaves a level, closing it with `json` in JSON.
    void close(char json) {
        --depth_;
        if (style_ == Style::json) out_ += json;
    }
    // The line of a text entry that has no fields.
    void empty_entry();

    // Starts a text line (the break after the line before, the indentation, the dash of an
    // entry's first field) with room for `rest` more bytes; returns where they go, or null
    // once memory ran out.
    char *line(bool dash, size_t rest);
    // A text line up to its key and ": ", with room for `rest` bytes of value.
    char *text_key(std::string_view name, size_t rest);
    // A JSON key with its comma and colon, with room for `rest` bytes of value. Inline, so
    // that a constant key is copied as the constant it is.
    char *json_key(std::string_view name, size_t rest) {
        Level &level = this->level();
        const bool comma = !level.first;
        level.first = false;
        char *to = out_.room(name.size() + 4 + rest);
        if (to == nullptr) return nullptr;
        *to = ',';
        to += comma ? 1 : 0;
        *to++ = '"';
        to = std::copy_n(name.data(), name.size(), to);
        *to++ = '"';
        *to++ = ':';
        return to;
    }

    TextBuffer &out_;
    Style style_;
    unsigned indent_;
    // The levels open, innermost last; every key is written inside one.
    Level levels_[kDeepest];
    size_t depth_ = 0;
};

}  // namespace corvex::json
