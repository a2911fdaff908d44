// The one model of a received 1905.1 message that the printer, the JSON output, the
// summary and the capture fuzzer share: who sent it, which fragments made it, and its bytes
// (header, whole TLVs, End of message), walked in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cmdu_frame.h"

namespace corvex::tool {

// One fragment as it came.
struct FragmentSeen {
    uint8_t id = 0;
    uint64_t packet = 0;
    uint32_t captured_size = 0;  // frame bytes the capture kept
    uint32_t original_size = 0;  // frame bytes on the wire
    size_t cut_bytes = 0;        // bytes of a last TLV that did not fit the fragment
    bool ended = false;          // an End of message closed its TLVs
    uint16_t end_length = 0;     // what that End of message declares; 0 when well formed
    size_t bytes_after_end = 0;  // bytes after it that are not padding, and the TLVs they hold
    size_t tlvs_after_end = 0;

    bool cut_by_capture() const { return captured_size < original_size; }
};

enum class Completion {
    whole,       // every fragment came, the last one flagged
    unfinished,  // the capture ended before the last fragment or a missing one came
    discarded,   // a new first fragment with the same sender and identifier took over
};

struct Message {
    CmduFragment frame;  // addresses, tags and header of its first fragment; no TLV bytes
    int64_t seconds = 0;
    uint32_t microseconds = 0;
    uint64_t first_packet = 0;
    std::vector<FragmentSeen> fragments;  // in fragment order, repeats left out
    std::vector<uint8_t> missing;         // fragment ids known to be missing
    bool last_fragment_seen = true;
    Completion completion = Completion::whole;
    std::vector<std::string> repeats;  // fragments that came more than once
    // The 8-byte header (fragment id 0, last-fragment flag set), the TLVs of every fragment
    // that came, then End of message.
    std::vector<uint8_t> bytes;

    uint16_t type() const { return frame.message_type(); }
    uint16_t mid() const { return frame.message_id(); }
    bool relay() const { return frame.relay(); }
    // The TLVs without the header, End of message included.
    std::span<const uint8_t> tlv_bytes() const { return std::span(bytes).subspan(kCmduHeaderSize); }
    // The sender closed the message with End of message (and no capture cut hides it).
    bool terminated() const;
    bool cut_by_capture() const;
    // The message is all there and as the sender framed it.
    bool intact() const;
};

// Calls `each` with the wire TLVs of a message, End of message left out: each span holds
// one whole TLV (header and value) within the message's bytes.
template <class Each>
void for_each_tlv(const Message &message, Each &&each) {
    const std::span<const uint8_t> rest = message.tlv_bytes();
    size_t at = 0;
    while (rest.size() - at >= 3 && rest[at] != 0x00) {
        const size_t size = 3 + (size_t{rest[at + 1]} << 8 | rest[at + 2]);
        if (size > rest.size() - at) break;
        each(rest.subspan(at, size));
        at += size;
    }
}

// The same TLVs as a list.
std::vector<std::span<const uint8_t>> message_tlvs(const Message &message);

struct DeliveryNote {
    const char *kind;  // the same for every message it concerns ("fragments missing")
    std::string text;  // this message's case ("fragments 2, 3 never came")
    bool fault;        // the message is not whole; a repeat alone leaves it whole
};

// What went wrong on the way: cuts by the capture or the sender, missing fragments, an
// End of message that never came, repeats. Empty for a message that came whole and once.
std::vector<DeliveryNote> delivery_notes(const Message &message);

}  // namespace corvex::tool
