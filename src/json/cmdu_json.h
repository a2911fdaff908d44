// A whole 1905.1 message (8-byte header, then its TLVs) as text or JSON, and JSON back to
// the frames that carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cmdu_header.h"
#include "json/document.h"
#include "json/output.h"

namespace corvex::json {

using text::kCmduHeaderSize;
// The frames a message is cut into: 1500 bytes unless asked otherwise, and never fewer
// than a header and one TLV header.
inline constexpr size_t kDefaultFrameSize = 1500;
inline constexpr size_t kSmallestFrame = kCmduHeaderSize + 3;

// The TLVs of a message before its End of message, each within the message's bytes. A
// last TLV that runs past them is left out and described in `cut`.
struct MessageTlvs {
    std::vector<const uint8_t *> tlvs;
    std::string cut;
};
MessageTlvs message_tlvs(const uint8_t *cmdu, size_t size);
// The same list in `tlvs`, whose storage is reused from one message to the next; the offset
// where the listing stopped is returned.
size_t list_tlvs(const uint8_t *cmdu, size_t size, std::vector<const uint8_t *> &tlvs);

// Shows a message of at least kCmduHeaderSize bytes.
void show_cmdu(Output &out, const uint8_t *cmdu, size_t size);

// The frames of the message that `object` describes, back to back in `frames`, with their
// sizes; each at most `max_frame_size` bytes (0 for kDefaultFrameSize). A TLV that does not
// fit a frame, End of message among the TLVs and a frame size below kSmallestFrame are
// refused.
bool cmdu_from_json(const Json &object, size_t max_frame_size, std::vector<uint8_t> &frames,
                    std::vector<size_t> &sizes, std::string &error);

}  // namespace corvex::json
