#include "message.h"

namespace corvex::tool {
namespace {

std::string list(const std::vector<uint8_t> &ids) {
    std::string text;
    for (uint8_t id : ids) {
        if (!text.empty()) text += ", ";
        text += std::to_string(id);
    }
    return text;
}

}  // namespace

bool Message::terminated() const {
    return last_fragment_seen && missing.empty() && !fragments.empty() && fragments.back().ended;
}

bool Message::cut_by_capture() const {
    for (const FragmentSeen &f : fragments) {
        if (f.cut_by_capture()) return true;
    }
    return false;
}

bool Message::intact() const {
    if (completion != Completion::whole || !terminated()) return false;
    for (const FragmentSeen &f : fragments) {
        if (f.cut_by_capture() || f.cut_bytes != 0) return false;
    }
    return true;
}

std::vector<std::span<const uint8_t>> message_tlvs(const Message &message) {
    std::vector<std::span<const uint8_t>> tlvs;
    for_each_tlv(message, [&](std::span<const uint8_t> tlv) { tlvs.push_back(tlv); });
    return tlvs;
}

namespace {

std::string plural(size_t count, const char *one, const char *many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The sender's End of message is malformed or not the end: a receiver stops at it.
void ending_notes(const std::string &where, const FragmentSeen &f,
                  std::vector<DeliveryNote> &notes) {
    if (f.end_length != 0) {
        notes.push_back({"End of message has a length",
                         where + ": End of message declares a length of " +
                             std::to_string(f.end_length) + ", not 0",
                         true});
    }
    if (f.bytes_after_end != 0) {
        notes.push_back({"bytes after End of message",
                         where + ": " + plural(f.bytes_after_end, "byte follows", "bytes follow") +
                             " End of message (" + plural(f.tlvs_after_end, "TLV", "TLVs") +
                             "); a receiver ignores them",
                         true});
    }
}

}  // namespace

std::vector<DeliveryNote> delivery_notes(const Message &m) {
    std::vector<DeliveryNote> notes;
    for (const FragmentSeen &f : m.fragments) {
        const bool ending = f.end_length != 0 || f.bytes_after_end != 0;
        if (!ending && !f.cut_by_capture() && f.cut_bytes == 0) continue;
        const std::string where =
            m.fragments.size() > 1
                ? "fragment " + std::to_string(f.id) + " (packet " + std::to_string(f.packet) + ")"
                : "packet " + std::to_string(f.packet);
        if (ending) ending_notes(where, f, notes);
        if (!f.cut_by_capture() && f.cut_bytes == 0) continue;
        if (f.cut_by_capture()) {
            notes.push_back({"cut by the capture",
                             where + " was cut by the capture: " + std::to_string(f.captured_size) +
                                 " of " + std::to_string(f.original_size) + " bytes kept",
                             true});
        } else {
            notes.push_back({"a fragment ends inside a TLV",
                             where + " ends inside a TLV: its last " + std::to_string(f.cut_bytes) +
                                 " bytes are left out",
                             true});
        }
    }
    if (!m.missing.empty()) {
        notes.push_back(
            {"fragments missing",
             (m.missing.size() == 1 ? "fragment " : "fragments ") + list(m.missing) + " never came",
             true});
    }
    if (!m.last_fragment_seen) {
        notes.push_back({"last fragment missing", "the fragment flagged last never came", true});
    } else if (m.missing.empty() && !m.fragments.empty() && !m.fragments.back().ended &&
               !m.fragments.back().cut_by_capture()) {
        notes.push_back({"no End of message",
                         "the sender did not close the message with End of message", true});
    }
    if (m.completion == Completion::unfinished) {
        notes.push_back({"unfinished at the end of the capture",
                         "still waiting for fragments when the capture ended", true});
    }
    if (m.completion == Completion::discarded) {
        notes.push_back({"given up for a newer message",
                         "given up: a new first fragment came with the same sender, type and mid",
                         true});
    }
    for (const std::string &repeat : m.repeats)
        notes.push_back({"fragment repeated", repeat, false});
    return notes;
}

}  // namespace corvex::tool
