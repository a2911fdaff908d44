// JSON texts taken without recursing on their input. The parser keeps its own stack, but a
// document nested without limit would make every recursive step after it (serialising,
// copying, comparing) as deep as the input: so nesting is bounded while parsing, with the
// path of the value that goes too deep, and a refusal quotes a bounded prefix of a value
// instead of serialising it whole.
//
// Header-only, so that the tool, built with exceptions, and the library, built without,
// each instantiate it with their own configuration of the parser.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace corvex::json {

// Deeper than any record nests (a message, its TLVs, three levels of lists and a text in
// {"hex": ...} come to ten levels), shallow enough that recursing on a parsed document
// is always safe.
inline constexpr size_t kMostNesting = 32;

// What a refusal quotes of a value or a key, at most.
inline constexpr size_t kMostQuoted = 40;

// The first `most` bytes of a text, "..." where it is cut; a cut never splits a UTF-8
// character.
inline std::string cut_text(const std::string &text, size_t most) {
    if (text.size() <= most) return text;
    size_t at = most;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return text.substr(0, at) + "...";
}

// A key as a refusal shows it.
inline std::string key_shown(const std::string &key) {
    return cut_text(key, kMostQuoted);
}

namespace bounded_detail {

// The document builder of the parser, refusing containers deeper than kMostNesting and
// taking syntax errors as a message instead of throwing them.
template <class Json>
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    explicit BoundedBuilder(Json &out) : Base(out, false) {}

    bool null() { return value() && Base::null(); }
    bool boolean(bool b) { return value() && Base::boolean(b); }
    bool number_integer(typename Json::number_integer_t n) {
        return value() && Base::number_integer(n);
    }
    bool number_unsigned(typename Json::number_unsigned_t n) {
        return value() && Base::number_unsigned(n);
    }
    bool number_float(typename Json::number_float_t n, const typename Json::string_t &s) {
        return value() && Base::number_float(n, s);
    }
    bool string(typename Json::string_t &s) { return value() && Base::string(s); }
    bool binary(typename Json::binary_t &b) { return value() && Base::binary(b); }
    bool start_object(std::size_t n) { return open(false) && Base::start_object(n); }
    bool start_array(std::size_t n) { return open(true) && Base::start_array(n); }
    bool end_object() {
        path_.pop_back();
        return Base::end_object();
    }
    bool end_array() {
        path_.pop_back();
        return Base::end_array();
    }
    bool key(typename Json::string_t &k) {
        path_.back().key = k;
        return Base::key(k);
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) {
        error = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." without
        // the library's bracketed tag; the last token it read may be long.
        if (const size_t tag = error.find("] "); tag != std::string::npos) error.erase(0, tag + 2);
        error = cut_text(error, 4 * kMostQuoted);
        return false;
    }

    std::string error;
    bool too_deep = false;

  private:
    struct Level {
        bool array = false;
        size_t next = 0;  // the index of the array's next element
        std::string key;  // the object's last key
    };

    // Counts the element that starts in an array.
    bool value() {
        if (!path_.empty() && path_.back().array) ++path_.back().next;
        return true;
    }

    bool open(bool array) {
        value();
        if (path_.size() == kMostNesting) {
            error = where() + ": nested deeper than " + std::to_string(kMostNesting) + " levels";
            too_deep = true;
            return false;
        }
        path_.push_back({array, 0, {}});
        return true;
    }

    // The path of the value that starts now: "tlvs[0].ch_list[3]".
    std::string where() const {
        std::string at;
        for (const Level &l : path_) {
            if (l.array) {
                at += "[" + std::to_string(l.next - 1) + "]";
            } else {
                if (!at.empty()) at += '.';
                at += key_shown(l.key);
            }
        }
        return at.empty() ? "the document" : at;
    }

    std::vector<Level> path_;
};

}  // namespace bounded_detail

enum class Parsed { document, malformed, too_deep };

// The document in [text, text + size); otherwise `error` says where it is malformed or
// nested too deeply.
template <class Json>
Parsed parse_bounded(const char *text, size_t size, Json &out, std::string &error) {
    bounded_detail::BoundedBuilder<Json> builder(out);
    if (Json::sax_parse(text, text + size, &builder) && builder.error.empty()) {
        return Parsed::document;
    }
    out = Json();
    error = builder.error.empty() ? "not a JSON text" : std::move(builder.error);
    return builder.too_deep ? Parsed::too_deep : Parsed::malformed;
}

// The start of a value's JSON text, at most about kMostQuoted bytes, "..." where it is cut.
// Walks containers with a stack of its own.
template <class Json>
std::string quoted(const Json &value) {
    // A cut may split a character: it is written as a replacement, never refused.
    const auto dumped = [](const Json &v) {
        return v.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    std::string out;
    struct Open {
        const Json *container;
        size_t next;
    };
    std::vector<Open> open;
    const auto scalar = [&out, &dumped](const Json &v) {
        if (v.is_string()) {
            const auto &s = v.template get_ref<const typename Json::string_t &>();
            out += dumped(Json(cut_text(s, kMostQuoted)));
        } else {
            out += dumped(v);
        }
    };
    const Json *at = &value;
    for (;;) {
        if (at != nullptr) {
            if (at->is_array() || at->is_object()) {
                out += at->is_array() ? '[' : '{';
                open.push_back({at, 0});
            } else {
                scalar(*at);
            }
            at = nullptr;
        }
        if (open.empty()) return out;
        if (out.size() > kMostQuoted) return cut_text(out, kMostQuoted);
        Open &top = open.back();
        if (top.next == top.container->size()) {
            out += top.container->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (top.next > 0) out += ',';
        if (top.container->is_array()) {
            at = &(*top.container)[top.next];
        } else {
            auto item = top.container->cbegin();
            for (size_t i = 0; i < top.next; ++i) ++item;
            out += dumped(Json(key_shown(item.key()))) + ":";
            at = &*item;
        }
        ++top.next;
    }
}

}  // namespace corvex::json
