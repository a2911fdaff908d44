// JSON on one line, keys in the order written: the reports of the analysis say their keys
// in a documented order, which a map of keys would not keep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/message.h"

namespace corvex::analysis {

class JsonWriter {
  public:
    explicit JsonWriter(std::string &out) : out_(out) {}

    JsonWriter &object() { return open('{'); }
    JsonWriter &array() { return open('['); }
    JsonWriter &end() {
        out_ += closers_.back();
        closers_.pop_back();
        firsts_.pop_back();
        return *this;
    }
    // Starts a member of an object.
    JsonWriter &key(const char *name) {
        separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        pending_value_ = true;
        return *this;
    }
    JsonWriter &number(uint64_t value) {
        separate();
        append_decimal(out_, value);
        return *this;
    }
    JsonWriter &signed_number(int64_t value) {
        separate();
        out_ += std::to_string(value);
        return *this;
    }
    JsonWriter &boolean(bool value) {
        separate();
        out_ += value ? "true" : "false";
        return *this;
    }
    JsonWriter &null() {
        separate();
        out_ += "null";
        return *this;
    }
    JsonWriter &mac(Mac value) {
        if (value == kNoMac) return null();
        separate();
        out_ += '"';
        append_mac(out_, value);
        out_ += '"';
        return *this;
    }
    JsonWriter &time(Micros value) {
        separate();
        out_ += '"';
        append_time(out_, value);
        out_ += '"';
        return *this;
    }
    JsonWriter &seconds(Micros value) {
        separate();
        append_seconds(out_, value);
        return *this;
    }
    // A text of this library's own (names, kinds), which needs no escapes.
    JsonWriter &word(std::string_view value) {
        separate();
        out_ += '"';
        out_ += value;
        out_ += '"';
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
    JsonWriter &open(char opener) {
        separate();
        out_ += opener;
        closers_.push_back(opener == '{' ? '}' : ']');
        firsts_.push_back(true);
        return *this;
    }
    void separate() {
        if (pending_value_) {
            pending_value_ = false;
            return;
        }
        if (firsts_.empty()) return;
        if (!firsts_.back()) out_ += ',';
        firsts_.back() = false;
    }

    std::string &out_;
    std::vector<char> closers_;
    std::vector<bool> firsts_;
    bool pending_value_ = false;
};

}  // namespace corvex::analysis
