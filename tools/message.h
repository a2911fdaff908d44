// The one model of a received 1905.1 message that the printer, the JSON output, the
// summary and the capture fuzzer share: the capture pipeline's message (who sent it, which
// fragments made it, its notes and its bytes), seen through C++ types, its TLVs walked in
// one place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "corvex/capture.h"

namespace corvex::tool {

using Mac = std::array<uint8_t, 6>;

inline constexpr size_t kCmduHeaderSize = 8;

// What a VLAN tag holds besides its id.
struct VlanTag {
    uint16_t tpid = 0x8100;
    uint8_t priority = 0;  // the 3 priority bits
    bool dei = false;      // drop eligible

    bool plain() const { return tpid == 0x8100 && priority == 0 && !dei; }
};

// Addresses and tags of the fragment that speaks for the message.
struct MessageHead {
    const uint8_t *destination = nullptr;  // 6 bytes; absent in cooked captures
    const uint8_t *source = nullptr;       // absent when a cooked capture kept no 6-byte address
    const char *cooked = nullptr;          // how a cooked capture saw it: "multicast", "sent by us"
    std::array<uint16_t, 2> vlan_ids{};    // outer tag first
    uint8_t vlan_count = 0;
    std::array<VlanTag, 2> vlan_tags{};  // the rest of the same tags
};

struct Message {
    MessageHead frame;
    int64_t seconds = 0;
    uint32_t microseconds = 0;
    uint64_t first_packet = 0;
    std::span<const corvex_capture_fragment> fragments;  // in fragment order, repeats left out
    std::span<const uint8_t> missing;                    // fragment ids known to be missing
    bool last_fragment_seen = true;
    std::span<const corvex_capture_note> notes;
    // The 8-byte header (fragment id 0, last-fragment flag set), the TLVs of every fragment
    // that came, then End of message.
    std::span<const uint8_t> bytes;

    uint8_t message_version() const { return bytes[0]; }
    uint16_t type() const { return static_cast<uint16_t>(bytes[2] << 8 | bytes[3]); }
    uint16_t mid() const { return static_cast<uint16_t>(bytes[4] << 8 | bytes[5]); }
    bool relay() const { return (bytes[7] & 0x40) != 0; }
    // The TLVs without the header, End of message included.
    std::span<const uint8_t> tlv_bytes() const { return bytes.subspan(kCmduHeaderSize); }
};

// The pipeline's message as the tool sees it, in `out`; it points into the pipeline's
// storage.
void view(const corvex_capture_message &message, Message &out);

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

struct DeliveryNote {
    const char *kind;  // the same for every message it concerns ("fragments missing")
    std::string text;  // this message's case ("fragments 2, 3 never came")
    bool fault;        // the message is not whole; a repeat alone leaves it whole
};

// What went wrong on the way, as the pipeline said it. Empty for a message that came whole
// and once.
std::vector<DeliveryNote> delivery_notes(const Message &message);

// Joins the fragments of the frames given to it into messages: the pipeline, owned.
class Pipeline {
  public:
    explicit Pipeline(const corvex_capture_limits &limits);
    ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // Each returns the messages it completed or gave up, taken with next().
    size_t add(std::span<const uint8_t> frame, size_t original_size, int64_t seconds,
               uint32_t microseconds, int link_type) {
        return corvex_capture_add(capture_, frame.data(), frame.size(), original_size, seconds,
                                  microseconds, link_type);
    }
    size_t expire(int64_t seconds, uint32_t microseconds) {
        return corvex_capture_expire(capture_, seconds, microseconds);
    }
    size_t finish() { return corvex_capture_finish(capture_); }
    // Valid until the next add, expire or finish; false when none is left.
    bool next(Message &message);
    corvex_capture_counts counts() const;

  private:
    corvex_capture *capture_;
};

}  // namespace corvex::tool
