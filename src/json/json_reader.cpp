/*
 * Turns single JSON values into the numbers and bytes that the record walk in the header stores.
 * The field methods look up their key, mark it as taken, and then check the kind and form of its
 * value. A bad value leaves a message with the field's path and comes back as false, which ends
 * the walk; a key missing from an optional part is only noted. After the walk, finish compares the
 * object's keys with the taken ones and refuses a leftover.
 */
#include "json/json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace corvex::json {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits, in pairs, optionally separated by ':' between pairs.
bool from_hex(const std::string &text, std::vector<uint8_t> &out) {
    // An empty text succeeds with no bytes, so callers check the size they need. After a failure
    // `out` may still hold the pairs read before the bad one.
    out.clear();
    for (size_t i = 0; i < text.size();) {
        if (i + 1 >= text.size()) return false;
        const int high = hex_digit(text[i]);
        const int low = hex_digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<uint8_t>(high << 4 | low));
        i += 2;
        // A colon is skipped only after a whole pair: "0a:1b" and "0a1b" both give 0A 1B, while
        // "0:a1b" fails at its first pair.
        if (i < text.size() && text[i] == ':') ++i;
    }
    return true;
}

// The digits of bytes given the way texts that are not UTF-8 are, {"hex": "..."}; null for
// any other value.
const Json *hex_member(const Json &v) {
    // An object with a second member is not taken for bytes, so the extra key is not silently
    // dropped.
    if (!v.is_object() || v.size() != 1) return nullptr;
    const auto hex = v.find("hex");
    return hex != v.end() && hex->is_string() ? &*hex : nullptr;
}

std::string kind_of(const Json &v) {
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a boolean";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    if (v.is_null()) return "null";
    return "a number";
}

// The field whose value's names a key carries ("media_type/name" -> "media_type"), or
// nothing: the names are for a person, and the number beside them is what is read.
std::string_view named_field(std::string_view key) {
    for (const std::string_view suffix : {std::string_view("/name"), std::string_view("/names")}) {
        // The key must be longer than the suffix: "/name" alone belongs to no field.
        if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix) {
            return key.substr(0, key.size() - suffix.size());
        }
    }
    return {};
}

}  // namespace

// `object` is held by reference and must outlive the reader. The allowed keys start out as taken,
// which is all that finish needs to let them pass.
JsonReader::JsonReader(const Json &object, std::string path, std::vector<std::string> allowed)
    : object_(object), path_(std::move(path)), taken_(std::move(allowed)) {}

std::string JsonReader::path_of(const char *name) const {
    return path_.empty() ? std::string(name) : path_ + "." + name;
}

bool JsonReader::fail_at(const std::string &where, const std::string &what) {
    // Only the first message is kept, since it names the place where the walk stopped. The
    // constant false lets callers fail and return in one statement.
    if (error_.empty()) error_ = where + ": " + what;
    return false;
}

bool JsonReader::fail(const char *name, const std::string &what) {
    return fail_at(path_of(name), what);
}

bool JsonReader::adopt(const JsonReader &inner) {
    // The inner reader was built with the full path of its entry, so its message needs no further
    // prefix.
    if (error_.empty()) error_ = inner.error_;
    return false;
}

bool JsonReader::too_long(const char *name, size_t size, size_t limit) {
    return fail(name, std::to_string(size) + " bytes, at most " + std::to_string(limit));
}

const Json *JsonReader::find(const char *name) {
    const auto found = object_.find(name);
    if (found == object_.end()) {
        // No error is set here, because `when` decides afterwards: if the part took no key it was
        // left out, otherwise the noted name is reported as missing.
        if (optional_) {
            missing_ = name;
        } else {
            fail(name, "missing");
        }
        return nullptr;
    }
    // Taken before its value is checked, so that `when` can tell from the growth of this list that
    // a part was at least begun.
    taken_.emplace_back(name);
    return &*found;
}

bool JsonReader::finish() {
    if (!error_.empty()) return false;
    const auto taken = [&](std::string_view key) {
        return std::find(taken_.begin(), taken_.end(), key) != taken_.end();
    };
    for (const auto &item : object_.items()) {
        // A key such as "media_type/name" passes only if "media_type" itself was taken. Its own
        // value is not looked at.
        if (!taken(item.key()) && !taken(named_field(item.key()))) {
            return fail(key_shown(item.key()).c_str(), "not a field of this record here");
        }
    }
    return true;
}

bool JsonReader::unsigned_value(const char *name, const Json &v, uint64_t &out) {
    if (v.is_number_unsigned()) {
        out = v.get<uint64_t>();
        return true;
    }
    // The parser stores integers without a minus sign as unsigned, so a whole number that gets
    // this far was written with one.
    if (v.is_number_integer()) return fail(name, std::to_string(v.get<int64_t>()) + " is negative");
    // This refuses 5.0 as well as 5.5, since the stored kind decides and not the value.
    if (v.is_number_float()) return fail(name, quoted(v) + " is not a whole number");
    return fail(name, "expected a number, got " + kind_of(v));
}

void JsonReader::take_if_given(const char *key) {
    if (object_.contains(key)) taken_.emplace_back(key);
}

bool JsonReader::channel_field(const char *name, std::vector<uint8_t> &out) {
    const auto found = object_.find(name);
    // A missing key also goes to byte_field, whose lookup reports or notes it.
    if (found == object_.end() || !found->is_array()) return byte_field(name, false, out);
    taken_.emplace_back(name);
    out.clear();
    out.reserve(found->size());
    for (size_t i = 0; i < found->size(); ++i) {
        const Json &channel = (*found)[i];
        const std::string where = path_of(name) + "[" + std::to_string(i) + "]";
        // [1, 6, 11] becomes the bytes 01 06 0B. A 300 in second place is reported at index [1] of
        // the field's path.
        if (!channel.is_number_unsigned() || channel.get<uint64_t>() > 0xFF) {
            return fail_at(where, quoted(channel) + " is not a channel number (0 to 255)");
        }
        out.push_back(static_cast<uint8_t>(channel.get<uint64_t>()));
    }
    return true;
}

bool JsonReader::high_bit_field(const char *name, uint8_t &out) {
    const Json *v = find(name);
    if (v == nullptr) return false;
    if (v->is_boolean()) {
        out = v->get<bool>() ? 0x80 : 0x00;
        return true;
    }
    if (const Json *hex = hex_member(*v)) {
        std::vector<uint8_t> byte;
        // Exactly one byte is accepted; an empty or longer run falls through to the message below.
        if (from_hex(hex->get_ref<const std::string &>(), byte) && byte.size() == 1) {
            out = byte[0];
            return true;
        }
    }
    return fail(name, "expected true or false, got " + quoted(*v) +
                          " (the flag is bit 7 of its byte: true sends 0x80; any other byte "
                          "is given as {\"hex\": \"01\"})");
}

bool JsonReader::padded_text_field(const char *name, uint8_t *field, size_t size) {
    const Json *v = find(name);
    if (v == nullptr) return false;
    std::vector<uint8_t> b;
    if (v->is_string()) {
        // For a field of 4 bytes, "41424344" is too long as a text but decodes to exactly 4 bytes,
        // so it is stored as ABCD. "4142" fits and is stored as those four characters.
        const std::string &text = v->get_ref<const std::string &>();
        // The field's bytes in hexadecimal are longer than the field, so no text is taken
        // for them.
        if (text.size() > size && from_hex(text, b) && b.size() == size) {
            std::memcpy(field, b.data(), size);
            return true;
        }
        if (text.size() > size) {
            return fail(name, "a text of " + std::to_string(text.size()) + " bytes, at most " +
                                  std::to_string(size) + " (the field is " + std::to_string(size) +
                                  " bytes, padded with zeros)");
        }
        // Padding is made of zeros too, so a zero inside the text could not be told from its end.
        if (text.find('\0') != std::string::npos) {
            return fail(name, "holds a zero byte, which would end it");
        }
        // The length check above keeps the copy inside the field. A text of exactly `size` bytes
        // leaves no room for a zero, so the field is then unterminated.
        std::fill(std::copy(text.begin(), text.end(), field), field + size, uint8_t{0});
        return true;
    }
    if (!hex_object(name, *v, b)) return false;
    // The hexadecimal form is not padded: it must fill the field, and it may hold zeros.
    if (b.size() != size) {
        return fail(name, std::to_string(b.size()) + " bytes, not " + std::to_string(size));
    }
    std::memcpy(field, b.data(), size);
    return true;
}

bool JsonReader::byte_field(const char *name, bool mac, std::vector<uint8_t> &out) {
    const Json *v = find(name);
    if (v == nullptr) return false;
    // Bytes may come as texts do when they are not UTF-8, {"hex": "..."}.
    if (const Json *hex = hex_member(*v)) v = hex;
    if (!v->is_string()) {
        return fail(name, std::string("expected ") +
                              (mac ? "a MAC address" : "a string of hexadecimal digits") +
                              ", got " + kind_of(*v));
    }
    // `mac` only changes the wording of the messages. The number of bytes is not checked here, so
    // the caller compares it with what its field holds.
    if (!from_hex(v->get_ref<const std::string &>(), out)) {
        return fail(name, quoted(*v) + " is not " + (mac ? "a MAC address" : "hexadecimal"));
    }
    return true;
}

bool JsonReader::text_field(const char *name, std::vector<uint8_t> &out) {
    const Json *v = find(name);
    if (v == nullptr) return false;
    if (v->is_string()) {
        const std::string &s = v->get_ref<const std::string &>();
        // Copied as they stand, zeros included; rest_text, whose text ends at its first zero,
        // checks for them itself.
        out.assign(s.begin(), s.end());
        return true;
    }
    // Bytes that are not valid UTF-8 travel as {"hex": "..."}.
    return hex_object(name, *v, out);
}

bool JsonReader::hex_object(const char *name, const Json &v, std::vector<uint8_t> &out) {
    const Json *hex = hex_member(v);
    if (hex == nullptr) {
        return fail(name, "expected a string or {\"hex\": \"...\"}, got " + kind_of(v));
    }
    // {"hex": ""} passes and leaves `out` empty, just as an empty string does in text_field.
    if (!from_hex(hex->get_ref<const std::string &>(), out)) {
        return fail(name, quoted(*hex) + " is not hexadecimal");
    }
    return true;
}

}  // namespace corvex::json
