/*
 * Renders one TLV as text or JSON from its raw bytes, with the corvex library doing the decoding.
 * judged collects the verdict and its details first, and the append functions then need those
 * facts together with the same bytes. The wire must hold at least the three header bytes, since
 * the length shown is its size minus 3. Texts and errors received from the library are copied out
 * and then released with corvex_json_free, while the layout note is kept as a plain pointer and
 * not released.
 */
#include "tlv_view.h"

#include <cstring>
#include <string_view>

#include "elision.h"
#include "envelope.h"
#include "json_text.h"
#include "names.h"
#include "text_writers.h"

namespace corvex::tool {
namespace {

void key(std::string &out, std::string_view name) {
    append_json_key(out, name);
}

// The library's string, which is then released.
std::string taken(char *text) {
    // Null becomes an empty string, which the callers read as no reason given. The copy has to be
    // made before the release.
    std::string out = text != nullptr ? text : "";
    corvex_json_free(text);
    return out;
}

void append_fields_text(std::string &out, std::span<const uint8_t> wire) {
    char *error = nullptr;
    char *text = corvex_tlv_to_text(wire.data(), wire.size(), 6, &error);
    // Text and error are tested separately, so either, both or neither may be written.
    if (text != nullptr && *text != '\0') {
        out += text;
        out += '\n';
    }
    corvex_json_free(text);
    if (error != nullptr) {
        out += "      ";
        out += error;
        out += '\n';
        corvex_json_free(error);
    }
}

}  // namespace

TlvFacts judged(std::span<const uint8_t> wire) {
    TlvFacts f;
    char *reason = nullptr;
    f.verdict = corvex_tlv_check(wire.data(), wire.size(), &f.differs_at, &reason);
    f.reason = taken(reason);
    f.layout_note = corvex_tlv_layout_note(wire[0]);
    return f;
}

void append_tlv_text(std::string &out, std::span<const uint8_t> wire, const TlvFacts &f,
                     bool fields, bool whole_lists) {
    out += "  ";
    out += tlv_label(wire[0]);
    out += "  length ";
    text::append_decimal(out, wire.size() - 3);
    out += "  ";
    // The same words as verdict_text returns for this verdict, appended without building a string;
    // the two must stay alike.
    if (f.verdict == CORVEX_TLV_SAME) {
        out += "re-encodes to the same bytes";
    } else {
        out += verdict_text(f);
    }
    out += '\n';
    if (f.layout_note != nullptr) {
        out += "    note: ";
        out += f.layout_note;
        out += '\n';
    }
    if (!fields) return;
    // Marks where this TLV's fields begin, so that the search and the eliding leave earlier output
    // alone.
    const size_t start = out.size();
    append_fields_text(out, wire);
    if (whole_lists) return;
    // Searched as a whole: a search by its first character, a space, stops at every indent.
    constexpr std::string_view kList = " entries\n";
    if (memmem(out.data() + start, out.size() - start, kList.data(), kList.size()) == nullptr) {
        return;  // no list long enough to elide
    }
    thread_local std::string shown;  // its storage reused from one TLV to the next
    // The fields are moved aside because append_elided writes back into out. With start at 100 and
    // out at 900 characters, 800 are copied and out is cut to 100 before the shorter form is
    // appended.
    shown.assign(out, start);
    out.resize(start);
    append_elided(out, shown);
}

// The library's object for the TLV, with the tool's words on it added at its end.
void append_tlv_json(std::string &out, std::span<const uint8_t> wire, const TlvFacts &f,
                     bool fields) {
    const uint8_t type = wire[0];
    // No error text is asked for here; a null result leads to the minimal object built below.
    char *const shown = fields ? corvex_tlv_to_json(wire.data(), wire.size(), nullptr) : nullptr;
    const std::string_view json = shown != nullptr ? shown : "";
    if (json.size() > 1 && json.front() == '{') {
        // Leaves the object open so that the keys below join it; the brace at the end of the
        // function closes either form.
        out += json.substr(0, json.size() - 1);  // without its closing brace
    } else {
        out += "{\"tlv_type\":" + std::to_string(type);
        if (const char *name = tlv_name(type)) {
            key(out, "tlv_name");
            append_json_string(out, name);
        }
    }
    // json is a view into this buffer, so it may be released only after the copy above and json
    // must not be used afterwards.
    corvex_json_free(shown);
    key(out, envelope::kLength);
    out += std::to_string(wire.size() - 3);
    key(out, envelope::kVerdict);
    append_json_string(out, verdict_word(f.verdict));
    // The offset has a meaning only for this verdict; for others the key is left out, so its
    // default 0 is not mistaken for a position.
    if (f.verdict == CORVEX_TLV_DIFFERS) {
        key(out, envelope::kDiffersAt);
        out += std::to_string(f.differs_at);
    }
    if (!f.reason.empty()) {
        key(out, envelope::kReason);
        append_json_string(out, f.reason);
    }
    if (f.layout_note != nullptr) {
        key(out, envelope::kLayoutNote);
        append_json_string(out, f.layout_note);
    }
    out += '}';
}

std::string verdict_text(const TlvFacts &f) {
    switch (f.verdict) {
        case CORVEX_TLV_SAME:
            return "re-encodes to the same bytes";
        case CORVEX_TLV_DIFFERS:
            return "re-encodes to other bytes, from offset " + std::to_string(f.differs_at);
        case CORVEX_TLV_UNENCODABLE:
            return "decodes, but does not encode" + (f.reason.empty() ? "" : ": " + f.reason);
        case CORVEX_TLV_UNDECODABLE:
            // Leaves the switch for the shared return, so a value outside the four named ones also
            // reads as not decoding.
            break;
    }
    return "does not decode" + (f.reason.empty() ? "" : ": " + f.reason);
}

// Returns string literals, which the caller must not free.
const char *verdict_word(corvex_tlv_verdict verdict) {
    switch (verdict) {
        case CORVEX_TLV_SAME:
            return "same";
        case CORVEX_TLV_DIFFERS:
            return "differs";
        case CORVEX_TLV_UNENCODABLE:
            return "unencodable";
        case CORVEX_TLV_UNDECODABLE:
            break;
    }
    return "undecodable";
}

}  // namespace corvex::tool
