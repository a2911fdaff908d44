// Joins the fragments of 1905.1 messages. Fragments are cut at TLV boundaries, so a message
// is the whole TLVs of its fragments in fragment order, closed by one End of message.
// Fragments may come out of order; repeats are set aside with a note. Nothing is guessed:
// a message that misses fragments is joined from those that came, and says which are missing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "capture.h"
#include "message.h"

namespace corvex::tool {

class Reassembly {
  public:
    // Takes the fragment found in `packet`; returns the messages it completes or displaces
    // (a message whose key a new first fragment takes over is given up, as discarded),
    // valid until the next call. Their storage is reused from one call to the next: most
    // messages fit one frame, and those then cost no allocation.
    std::span<Message> add(const CmduFragment &fragment, const Packet &packet);

    // Messages still waiting for fragments, in the order their first packets came; the
    // reassembly is empty afterwards.
    std::vector<Message> finish();

  private:
    struct Piece {
        FragmentSeen seen;
        std::array<uint8_t, kCmduHeaderSize> header;
        std::vector<uint8_t> tlvs;  // whole TLVs only
    };
    struct Pending {
        Message start;                    // who sent it and when; no bytes yet
        std::map<uint8_t, Piece> pieces;  // by fragment id
        int last_id = -1;                 // the fragment flagged last, once it came
    };
    using Key = std::tuple<Mac, uint16_t, uint16_t>;  // sender, message type, identifier

    static Message joined(Pending &pending, Completion completion);
    static bool complete(const Pending &pending);
    // The next of the messages handed out by this call.
    Message &ready();

    std::map<Key, Pending> pending_;
    std::vector<Message> ready_;
    size_t ready_count_ = 0;
};

}  // namespace corvex::tool
