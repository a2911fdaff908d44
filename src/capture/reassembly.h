// Joins the fragments of 1905.1 messages. Fragments are cut at TLV boundaries, so a message
// is the whole TLVs of its fragments in fragment order, closed by one End of message.
// Fragments may come out of order; repeats are set aside with a note. Nothing is guessed:
// a message that misses fragments is joined from those that came, and says which are
// missing. What waits for fragments is bounded by count, bytes and (when asked) age; what
// is given up to stay within them is handed out at once, unfinished.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <span>
#include <vector>

#include "capture/frame.h"
#include "capture/message.h"

namespace corvex::capture {

struct Counts {
    uint64_t packets = 0;
    uint64_t frames = 0;
    uint64_t messages = 0;
    uint64_t given_up = 0;
};

class Reassembly {
  public:
    explicit Reassembly(const Limits &limits) : limits_(limits) {}

    // Takes one captured frame; returns the number of messages it completes or gives up,
    // handed out by next(). Their storage is reused from one call to the next: most
    // messages fit one frame, and those then cost no allocation.
    size_t add(std::span<const uint8_t> frame, size_t original_size, int64_t seconds,
               uint32_t microseconds, int link_type);
    // Gives up what has waited beyond the bound by age at the given time.
    size_t expire(int64_t seconds, uint32_t microseconds);
    // Hands out every message still waiting, the oldest first.
    size_t finish();

    // The next message of the last call, or null; peek() leaves it next until advance().
    const corvex_capture_message *next();
    const corvex_capture_message *peek();
    void advance() { next_ += next_ < ready_count_ ? 1 : 0; }

    const Counts &counts() const { return counts_; }
    size_t pending() const { return pending_.size(); }
    size_t pending_bytes() const { return pending_bytes_; }

  private:
    struct Key {
        Mac sender;
        uint16_t type;
        uint16_t mid;
        auto operator<=>(const Key &) const = default;
    };
    struct Piece {
        FragmentSeen seen;
        std::array<uint8_t, kHeaderSize> header;
        std::vector<uint8_t> tlvs;  // whole TLVs only
    };
    struct Pending {
        Key key;
        Message start;                    // who sent it and when, its repeats; no bytes yet
        std::map<uint8_t, Piece> pieces;  // by fragment id
        int last_id = -1;                 // the fragment flagged last, once it came
        size_t held = 0;                  // bytes held for it, bookkeeping included
    };
    using Held = std::list<Pending>;  // oldest first

    void take(const Fragment &fragment, std::span<const uint8_t> frame, size_t original_size,
              int64_t seconds, uint32_t microseconds);
    // Hands out a held message as it stands and lets it go.
    void hand_out(Held::iterator pending, corvex_capture_completion completion);
    void hold(Pending &pending, size_t bytes);
    void note_repeat(Pending &pending, std::string text);
    bool too_old(const Pending &pending, int64_t seconds, uint32_t microseconds) const;
    void give_up_old(int64_t seconds, uint32_t microseconds);
    void give_up_beyond_bytes();
    // The next of the messages handed out by this call.
    Message &ready();
    void begin_call();

    Limits limits_;
    Counts counts_;
    Held pending_;
    std::map<Key, Held::iterator> index_;
    size_t pending_bytes_ = 0;
    std::vector<Message> ready_;
    size_t ready_count_ = 0;
    size_t next_ = 0;
};

}  // namespace corvex::capture
