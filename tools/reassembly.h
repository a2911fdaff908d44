// Joins the fragments of a 1905.1 message. Fragments are cut at TLV boundaries, so a
// message is the whole TLVs of its fragments in order, closed by one End of message.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "cmdu_frame.h"

namespace corvex::inspect {

struct Message {
    CmduFragment header;        // of the first fragment; its `tlvs` is not used
    std::vector<uint8_t> tlvs;  // the TLVs of all fragments, then End of message
    int fragments = 0;
    bool terminated = false;  // the sender's last fragment held an End of message
    size_t first_packet = 0;  // position of the first fragment in the capture
};

class Reassembly {
  public:
    // Takes the fragment found in packet `packet`; returns the message it completes, if any.
    // A fragment that does not continue the message it belongs to is set aside with a note.
    std::optional<Message> add(const CmduFragment &fragment, size_t packet);

    // Messages whose last fragment never came.
    std::vector<Message> unfinished() const;

  private:
    using Key = std::pair<Mac, uint16_t>;  // sender, message identifier
    std::map<Key, Message> pending_;
};

}  // namespace corvex::inspect
