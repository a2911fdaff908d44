#include "json/cmdu_json.h"

#include <cstring>

#include "json/formats.h"
#include "json/json_reader.h"
#include "json/tlv_json.h"
#include "map2.h"

namespace corvex::json {
namespace {

constexpr uint8_t kLastFragment = 0x80;
constexpr uint8_t kRelay = 0x40;

uint16_t big_endian(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void put_big_endian(std::vector<uint8_t> &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The message's own fields: the header as a record.
struct Header {
    uint8_t message_version = 0;
    uint16_t message_type = 0;
    uint16_t mid = 0;
    uint8_t relay = 0;
};

}  // namespace

MessageTlvs message_tlvs(const uint8_t *cmdu, size_t size) {
    MessageTlvs found;
    for (size_t at = kCmduHeaderSize; size - at >= 3;) {
        const uint8_t *tlv = cmdu + at;
        if (tlv[0] == TLV_TYPE_END_OF_MESSAGE) break;
        if (std::string why; !whole_tlv(tlv, size - at, why)) {
            found.cut = "the last TLV (type " + std::to_string(tlv[0]) + ") " + why;
            break;
        }
        found.tlvs.push_back(tlv);
        at += 3 + big_endian(tlv + 1);
    }
    return found;
}

void show_cmdu(Output &out, const uint8_t *cmdu, size_t size) {
    const uint16_t type = big_endian(cmdu + 2);
    const bool json = out.style() == Output::Style::json;
    out.begin_object();
    out.key("message_version");
    out.number(cmdu[0], 1, false);
    out.key("message_type");
    out.number(type, 2, true);
    if (const char *name = cmdu_name_for(type)) {
        out.key("message_name");
        out.text(reinterpret_cast<const uint8_t *>(name), std::strlen(name));
    }
    out.key("mid");
    out.number(big_endian(cmdu + 4), 2, false);
    out.key("relay");
    out.raw((cmdu[7] & kRelay) != 0 ? "true" : "false");
    const MessageTlvs found = message_tlvs(cmdu, size);
    out.begin_list("tlvs", found.tlvs.size());
    for (const uint8_t *tlv : found.tlvs) {
        if (json) {
            out.next_value();
            show_tlv(out, tlv);
            continue;
        }
        out.begin_entry();
        out.key("tlv");
        const char *tlv_name = tlv_name_for(tlv[0]);
        out.raw(std::string(tlv_name != nullptr ? tlv_name : "UNKNOWN") + " (" +
                std::to_string(tlv[0]) + "), length " + std::to_string(big_endian(tlv + 1)));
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

bool cmdu_from_json(const Json &object, size_t max_frame_size, std::vector<uint8_t> &frames,
                    std::vector<size_t> &sizes, std::string &error) {
    if (!object.is_object()) {
        error = "message: expected an object";
        return false;
    }
    Header h;
    JsonReader reader(object, "", {"message_name", "relay", "tlvs", "message_version"});
    if (!reader.u16(Named{h.message_type, "message_type"}) || !reader.u16(Named{h.mid, "mid"})) {
        error = reader.error();
        return false;
    }
    if (object.contains("message_version") &&
        !reader.u8(Named{h.message_version, "message_version"})) {
        error = reader.error();
        return false;
    }
    if (const auto relay = object.find("relay"); relay != object.end()) {
        if (!relay->is_boolean()) {
            error = "relay: expected true or false, got " + quoted(*relay);
            return false;
        }
        h.relay = relay->get<bool>() ? 1 : 0;
    }
    if (const auto name = object.find("message_name"); name != object.end()) {
        const char *expected = cmdu_name_for(h.message_type);
        if (!name->is_string() || expected == nullptr ||
            name->get_ref<const std::string &>() != expected) {
            error = "message_name: " + quoted(*name) + " is not the name of type " +
                    std::to_string(h.message_type);
            return false;
        }
    }
    const auto tlvs = object.find("tlvs");
    if (tlvs == object.end() || !tlvs->is_array()) {
        error = tlvs == object.end() ? "tlvs: missing" : "tlvs: expected an array";
        return false;
    }
    if (!reader.finish()) {
        error = reader.error();
        return false;
    }

    const size_t limit = max_frame_size == 0 ? kDefaultFrameSize : max_frame_size;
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
        if (kCmduHeaderSize + wire.size() > limit) {
            error = where + ": TLV type " + std::to_string(wire[0]) + " takes " +
                    std::to_string(wire.size()) + " bytes, more than a frame of " +
                    std::to_string(limit) + " holds after the " + std::to_string(kCmduHeaderSize) +
                    "-byte header";
            return false;
        }
        wires.push_back(std::move(wire));
    }
    wires.push_back({TLV_TYPE_END_OF_MESSAGE, 0, 0});

    // Cut at TLV boundaries.
    std::vector<std::vector<uint8_t>> cut{{}};
    for (const auto &wire : wires) {
        if (!cut.back().empty() && kCmduHeaderSize + cut.back().size() + wire.size() > limit) {
            cut.emplace_back();
        }
        cut.back().insert(cut.back().end(), wire.begin(), wire.end());
    }
    if (cut.size() > 256) {
        error = "tlvs: the message needs " + std::to_string(cut.size()) +
                " frames, at most 256 can carry one";
        return false;
    }
    for (size_t i = 0; i < cut.size(); ++i) {
        const size_t start = frames.size();
        frames.push_back(h.message_version);
        frames.push_back(0);
        put_big_endian(frames, h.message_type);
        put_big_endian(frames, h.mid);
        frames.push_back(static_cast<uint8_t>(i));
        frames.push_back(static_cast<uint8_t>((i + 1 == cut.size() ? kLastFragment : 0) |
                                              (h.relay != 0 ? kRelay : 0)));
        frames.insert(frames.end(), cut[i].begin(), cut[i].end());
        sizes.push_back(frames.size() - start);
    }
    return true;
}

}  // namespace corvex::json
