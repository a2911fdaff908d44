// JSON on one line, keys in the order written: the reports of the analysis say their keys
// in a documented order, which a map of keys would not keep. A report runs to millions of
// values: each is put in place in a buffer that is grown ahead of it and handed to the
// caller whole, never copied.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/huge_pages.h"
#include "analysis/message.h"
#include "json/text_buffer.h"
#include "text_writers.h"

namespace corvex::analysis {

// A text for the caller of the C interface: the JSON library's growing block, with a
// scratch area for writers that put their pieces in place without checking for room.
class HandedText {
  public:
    static constexpr size_t kRoomMost = 2048;
    // Room for `size` more chars at the end (at most kRoomMost, the scratch area's, when
    // memory may run out); put them there, then call `wrote`. When memory runs out the text is
    // lost: the room is then the scratch area, and release gives null.
    char *room(size_t size) {
        char *at = text_.room(size);
        return at != nullptr ? at : scratch_;
    }
    void wrote(size_t size) {
        if (!text_.failed()) text_.commit(size);
    }
    void append(const char *text, size_t size) { text_.append(text, size); }
    void append(char ch) { text_.push_back(ch); }
    // Room for the whole text ahead of time: a hint that spares the doublings, and for a
    // first block, one in huge pages.
    void reserve(size_t size) {
        if (size <= text_.size()) return;
        if (text_.empty() && text_.adopt(static_cast<char *>(allocate_huge(size)), size)) return;
        if (char *at = text_.room(size - text_.size())) prefer_huge_pages(at, size - text_.size());
    }
    // The text, NUL-terminated, now the caller's; null when memory ran out.
    char *release() { return text_.release(); }

  private:
    json::TextBuffer text_;
    char scratch_[kRoomMost];
};

class JsonWriter {
  public:
    explicit JsonWriter(HandedText &out) : out_(out) {}

    JsonWriter &object() { return open('{', '}'); }
    JsonWriter &array() { return open('[', ']'); }
    JsonWriter &end() {
        out_.append(closers_.back());
        closers_.pop_back();
        first_ = false;  // the container just closed was a member of the one around it
        return *this;
    }
    // Starts a member of an object. Names are this library's own and need no escapes.
    template <size_t N>
    JsonWriter &key(const char (&name)[N]) {
        static_assert(N + 3 <= 64);
        char *at = out_.room(N + 3);
        if (!first_) *at++ = ',';
        *at++ = '"';
        std::memcpy(at, name, N - 1);
        at[N - 1] = '"';
        at[N] = ':';
        out_.wrote(first_ ? N + 2 : N + 3);
        first_ = false;
        pending_value_ = true;
        return *this;
    }
    JsonWriter &number(uint64_t value) {
        separate();
        char *at = out_.room(20);
        out_.wrote(static_cast<size_t>(corvex::text::put_number(at, value, 0, false) - at));
        return *this;
    }
    JsonWriter &boolean(bool value) {
        separate();
        if (value) {
            out_.append("true", 4);
        } else {
            out_.append("false", 5);
        }
        return *this;
    }
    JsonWriter &null() {
        separate();
        out_.append("null", 4);
        return *this;
    }
    JsonWriter &mac(Mac value) {
        if (value == kNoMac) return null();
        separate();
        char *at = out_.room(19);
        at[0] = '"';
        put_mac(at + 1, value);
        at[18] = '"';
        out_.wrote(19);
        return *this;
    }
    JsonWriter &time(Micros value) {
        separate();
        char *at = out_.room(kTimeSize + 2);
        at[0] = '"';
        times_.put(at + 1, value);
        at[kTimeSize + 1] = '"';
        out_.wrote(kTimeSize + 2);
        return *this;
    }
    JsonWriter &seconds(Micros value) {
        separate();
        out_.wrote(put_seconds(out_.room(kLongestSeconds), value));
        return *this;
    }
    // A value put in place by `fill(at)`, which writes at most `most` chars (no more than
    // kRoomMost) at `at` and gives their number; `more` continues it with raw chars.
    template <class Fill>
    JsonWriter &value(size_t most, Fill &&fill) {
        separate();
        return more(most, fill);
    }
    template <class Fill>
    JsonWriter &more(size_t most, Fill &&fill) {
        out_.wrote(fill(out_.room(most)));
        return *this;
    }
    JsonWriter &more(std::string_view chars) {
        out_.append(chars.data(), chars.size());
        return *this;
    }
    // A text of this library's own (names, kinds), which needs no escapes.
    JsonWriter &word(std::string_view value) {
        separate();
        out_.append('"');
        out_.append(value.data(), value.size());
        out_.append('"');
        return *this;
    }
    // A text from the wire: a JSON string when it is valid UTF-8, else {"hex": ...}.
    JsonWriter &text(std::string_view value);
    // A text of this library's own that may hold quotes.
    JsonWriter &string(std::string_view value);
    // The packet and time of a sighting: {"packet": n, "time": "..."}.
    JsonWriter &seen(const Seen &seen) {
        object().key("packet").number(seen.packet).key("time").time(seen.time);
        return end();
    }

  private:
    JsonWriter &open(char opener, char closer) {
        separate();
        out_.append(opener);
        closers_ += closer;
        first_ = true;
        return *this;
    }
    // The comma before a value that is not an object's member, unless it comes first.
    void separate() {
        if (pending_value_) {
            pending_value_ = false;
            return;
        }
        if (closers_.empty()) return;
        if (!first_) out_.append(',');
        first_ = false;
    }

    HandedText &out_;
    std::string closers_;  // of the containers open, innermost last
    bool first_ = true;    // nothing written yet in the innermost container
    bool pending_value_ = false;
    TimeText times_;
};

}  // namespace corvex::analysis
