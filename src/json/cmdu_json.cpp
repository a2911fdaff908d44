/*
 * Turns a message into JSON or text and builds frames from its JSON object. One header walk,
 * text::walk_header, serves both directions: HeaderPrinter writes each field it is handed,
 * HeaderReader fills it from the object. For showing, list_tlvs finds the TLV boundaries and
 * show_tlv renders each TLV. For building, every TLV is encoded and checked first, and only then
 * are the frames cut and their headers written.
 */
#include "json/cmdu_json.h"

#include <cstring>

#include "cmdu_header.h"
#include "json/formats.h"
#include "json/json_reader.h"
#include "json/tlv_json.h"
#include "json/type_names.h"
#include "map2.h"

namespace corvex::json {
namespace {

using text::CmduHeader;
using text::HeaderNumber;

uint16_t big_endian(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The header's walk into an Output.
struct HeaderPrinter {
    // Each step below returns true, since printing has no failure to report and false would stop
    // the walk.
    Output &out;

    template <class T>
    bool number(const HeaderNumber &n, T value) {
        out.number_field(n.key, value, n.width, n.code);
        return true;
    }
    // A type without a known name gets no name field at all; its number is still shown by
    // number().
    bool type_name(const char *key, uint16_t type) {
        if (const char *name = message_name(type)) {
            out.key(key);
            out.text(reinterpret_cast<const uint8_t *>(name), std::strlen(name));
        }
        return true;
    }
    bool flag(const char *key, bool value) {
        out.key(key);
        out.raw(value ? "true" : "false");
        return true;
    }
};

// The header's walk out of a message's JSON object; a type may be given by its name.
class HeaderReader {
  public:
    // The message's TLVs are read apart, under "tlvs".
    explicit HeaderReader(const Json &object) : object_(object), reader_(object, "", keys()) {}

    // Failures found by this class come first; those met by the JsonReader are in its own error
    // text.
    const std::string &error() const { return error_.empty() ? reader_.error() : error_; }
    JsonReader &fields() { return reader_; }

    bool number(const HeaderNumber &n, uint8_t &value) {
        return absent_and_optional(n) || reader_.u8(Named{value, n.key});
    }
    // Chosen for 16-bit fields, the message type among them.
    bool number(const HeaderNumber &n, uint16_t &value) {
        if (absent_and_optional(n)) return true;
        // A type may be given by its name; any other text is refused as a number would be.
        const auto found = object_.find(n.key);
        // `code` marks the field that may be named. An unknown name is not an error here but falls
        // through to u16(), which reports it.
        if (n.code && found != object_.end() && found->is_string() &&
            message_type_of(found->get_ref<const std::string &>(), value)) {
            return true;
        }
        return reader_.u16(Named{value, n.key});
    }
    // The name is only a check on the number: it may be left out, but if given it must be the name
    // of `type`. For a type without a name, whatever is given is refused.
    bool type_name(const char *key, uint16_t type) {
        const auto name = object_.find(key);
        if (name == object_.end()) return true;
        const char *expected = message_name(type);
        if (name->is_string() && expected != nullptr &&
            name->get_ref<const std::string &>() == expected) {
            return true;
        }
        return fail(key, quoted(*name) + " is not the name of type " + std::to_string(type));
    }
    // A missing flag leaves `value` as it was, so the default in CmduHeader stands.
    bool flag(const char *key, bool &value) {
        const auto found = object_.find(key);
        if (found == object_.end()) return true;
        if (!found->is_boolean()) return fail(key, "expected true or false, got " + quoted(*found));
        value = found->get<bool>();
        return true;
    }

  private:
    // "tlvs" is listed beside the header's keys because it belongs to the same object, though
    // cmdu_from_json reads it itself.
    static std::vector<std::string> keys() {
        std::vector<std::string> out(std::begin(text::kHeaderKeys), std::end(text::kHeaderKeys));
        out.emplace_back("tlvs");
        return out;
    }
    // An optional number that is absent counts as read, and the header keeps its default.
    bool absent_and_optional(const HeaderNumber &n) const {
        return !n.required && !object_.contains(n.key);
    }
    bool fail(const char *key, const std::string &what) {
        error_ = std::string(key) + ": " + what;
        return false;
    }

    // A reference, so the Json object must outlive this reader.
    const Json &object_;
    JsonReader reader_;
    std::string error_;
};

}  // namespace

// `size` must be at least kCmduHeaderSize: the subtraction below is unsigned and would wrap for
// less.
size_t list_tlvs(const uint8_t *cmdu, size_t size, std::vector<const uint8_t *> &tlvs) {
    tlvs.clear();
    size_t at = kCmduHeaderSize;
    while (size - at >= 3) {
        const uint8_t *tlv = cmdu + at;
        // The length is compared with what is left after the 3-byte TLV header. With 13 bytes left
        // a length of 10 fits; with 12 left it does not, and the listing stops at that TLV.
        if (tlv[0] == TLV_TYPE_END_OF_MESSAGE || big_endian(tlv + 1) > size - at - 3) break;
        tlvs.push_back(tlv);
        at += 3 + big_endian(tlv + 1);
    }
    return at;
}

MessageTlvs message_tlvs(const uint8_t *cmdu, size_t size) {
    MessageTlvs found;
    const size_t at = list_tlvs(cmdu, size, found.tlvs);
    // Finds out why the listing stopped. The test for 3 bytes comes first, so that cmdu[at] is
    // read only inside the message; at an End of message nothing was cut.
    if (std::string why; size - at >= 3 && cmdu[at] != TLV_TYPE_END_OF_MESSAGE &&
                         !whole_tlv(cmdu + at, size - at, why)) {
        found.cut = "the last TLV (type " + std::to_string(cmdu[at]) + ") " + why;
    }
    return found;
}

void show_cmdu(Output &out, const uint8_t *cmdu, size_t size) {
    const bool json = out.style() == Output::Style::json;
    out.begin_object();
    const CmduHeader header = text::header_of(cmdu);
    HeaderPrinter printer{out};
    text::walk_header(printer, header);
    const MessageTlvs found = message_tlvs(cmdu, size);
    out.begin_list("tlvs", found.tlvs.size());
    for (const uint8_t *tlv : found.tlvs) {
        // In JSON a TLV is simply the next value of the list. In text it becomes an entry with a
        // heading line of name, type and length, with its fields below.
        if (json) {
            out.next_value();
            show_tlv(out, tlv);
            continue;
        }
        out.begin_entry();
        out.key("tlv");
        const char *name = tlv_name(tlv[0]);
        out.raw(std::string(name != nullptr ? name : "UNKNOWN") + " (" + std::to_string(tlv[0]) +
                "), length " + std::to_string(big_endian(tlv + 1)));
        show_tlv(out, tlv);
        out.end_entry();
    }
    out.end_list();
    if (!found.cut.empty()) {
        out.key("cut");
        out.text(reinterpret_cast<const uint8_t *>(found.cut.data()), found.cut.size());
    }
    out.end_object();
}

// Every refusal happens before the first byte is appended, so `frames` and `sizes` are unchanged
// when this returns false.
bool cmdu_from_json(const Json &object, size_t max_frame_size, std::vector<uint8_t> &frames,
                    std::vector<size_t> &sizes, std::string &error) {
    if (!object.is_object()) {
        error = "message: expected an object";
        return false;
    }
    CmduHeader h;
    HeaderReader header(object);
    if (!text::walk_header(header, h)) {
        error = header.error();
        return false;
    }
    const auto tlvs = object.find("tlvs");
    if (tlvs == object.end() || !tlvs->is_array()) {
        error = tlvs == object.end() ? "tlvs: missing" : "tlvs: expected an array";
        return false;
    }
    if (!header.fields().finish()) {
        error = header.fields().error();
        return false;
    }

    const size_t limit = max_frame_size == 0 ? kDefaultFrameSize : max_frame_size;
    // Below this limit the End of message that closes every message would not fit behind a header:
    // 8 + 3 = 11 bytes.
    if (limit < kSmallestFrame) {
        error = "max_frame_size: " + std::to_string(limit) + " is below the smallest frame, " +
                std::to_string(kSmallestFrame) + " bytes (the header and one TLV header)";
        return false;
    }
    std::vector<std::vector<uint8_t>> wires;
    for (size_t i = 0; i < tlvs->size(); ++i) {
        const std::string where = "tlvs[" + std::to_string(i) + "]";
        std::vector<uint8_t> wire;
        if (!tlv_from_json((*tlvs)[i], where, wire, error)) return false;
        // Receivers stop at the first End of message: whatever followed would be lost.
        if (wire[0] == TLV_TYPE_END_OF_MESSAGE) {
            error = where + ": End of message inside tlvs; the message ends with one by itself";
            return false;
        }
        // A TLV is never split, so it must fit a frame alone. With a limit of 1500 it may take
        // 1492 bytes, which is a value of 1489.
        if (kCmduHeaderSize + wire.size() > limit) {
            error = where + ": TLV type " + std::to_string(wire[0]) + " takes " +
                    std::to_string(wire.size()) + " bytes, more than a frame of " +
                    std::to_string(limit) + " holds after the " + std::to_string(kCmduHeaderSize) +
                    "-byte header";
            return false;
        }
        wires.push_back(std::move(wire));
    }
    // Added before the cutting, so that its 3 bytes count against the limit like those of the
    // other TLVs.
    wires.push_back({TLV_TYPE_END_OF_MESSAGE, 0, 0});

    // Cut at TLV boundaries.
    std::vector<std::vector<uint8_t>> cut{{}};
    // Fills each frame in order until the next TLV would not fit. With a limit of 1500, TLVs of
    // 1000 and 490 bytes share a frame of 1498; the End of message would make it 1501 and so goes
    // into a second frame alone.
    for (const auto &wire : wires) {
        if (!cut.back().empty() && kCmduHeaderSize + cut.back().size() + wire.size() > limit) {
            cut.emplace_back();
        }
        cut.back().insert(cut.back().end(), wire.begin(), wire.end());
    }
    // The frame's number is handed to put_header as one byte, 0 to 255; a further frame would wrap
    // round to 0.
    if (cut.size() > 256) {
        error = "tlvs: the message needs " + std::to_string(cut.size()) +
                " frames, at most 256 can carry one";
        return false;
    }
    for (size_t i = 0; i < cut.size(); ++i) {
        const size_t start = frames.size();
        // The header's room is made first and data() is taken afterwards, as resize may move the
        // bytes. Every frame repeats the header, with its own number and a mark on the last one.
        frames.resize(start + kCmduHeaderSize);
        text::put_header(frames.data() + start, h, static_cast<uint8_t>(i), i + 1 == cut.size());
        frames.insert(frames.end(), cut[i].begin(), cut[i].end());
        sizes.push_back(frames.size() - start);
    }
    return true;
}

}  // namespace corvex::json
