/*
 * Collects fragments under sender, message type and identifier until ids 0 to the last are all
 * held, then joins them in id order. A message that fits one frame skips the pending map. One call
 * can hand out two messages: the one a fragment displaces and the one it completes. Every pending
 * entry keeps at least one piece, and no piece lies above the fragment flagged last; joining and
 * the completeness test rest on both.
 */
#include "reassembly.h"

#include <algorithm>
#include <string>

namespace corvex::tool {
namespace {

FragmentSeen seen(const CmduFragment &fragment, const Packet &packet, const TlvRun &run) {
    FragmentSeen s;
    s.id = fragment.fragment_id();
    s.packet = packet.number;
    s.captured_size = static_cast<uint32_t>(packet.data.size());
    s.original_size = packet.original_size;
    s.cut_bytes = run.cut_bytes;
    s.ended = run.ended;
    s.end_length = run.end_length;
    s.bytes_after_end = run.bytes_after_end;
    s.tlvs_after_end = run.tlvs_after_end;
    return s;
}

// Sets `m` up as the message that the fragment starts: every field as new, but the
// storage of its bytes and fragments kept.
void start(Message &m, const CmduFragment &fragment, const Packet &packet) {
    // Moved out first, as assigning a fresh Message would let their buffers go; clear() then keeps
    // the capacity.
    std::vector<uint8_t> bytes = std::move(m.bytes);
    std::vector<FragmentSeen> fragments = std::move(m.fragments);
    m = Message{};
    bytes.clear();
    fragments.clear();
    m.bytes = std::move(bytes);
    m.fragments = std::move(fragments);
    m.frame = fragment;
    m.frame.tlvs = {};  // points into the packet, which does not outlive this call
    m.seconds = packet.seconds;
    m.microseconds = packet.microseconds;
    m.first_packet = packet.number;
}

Message started(const CmduFragment &fragment, const Packet &packet) {
    Message m;
    start(m, fragment, packet);
    return m;
}

// The header a whole message would have had unfragmented.
void put_header(Message &m, const std::array<uint8_t, kCmduHeaderSize> &header) {
    m.bytes.assign(header.begin(), header.end());
    // Byte 6 is the fragment id and the top bit of byte 7 marks the last fragment; bit 0x40 is the
    // sender's and stays. Flags of 0x40 become 0xC0, flags of 0x00 become 0x80.
    m.bytes[6] = 0;
    m.bytes[7] = static_cast<uint8_t>(0x80 | (header[7] & 0x40));
}

void close(Message &m) {
    m.bytes.insert(m.bytes.end(), {0x00, 0x00, 0x00});
}

}  // namespace

// A reused slot still holds a message from an earlier call, so the caller must overwrite it.
// Growing the vector moves the slots, so a reference must not be kept across another call.
Message &Reassembly::ready() {
    if (ready_count_ == ready_.size()) ready_.emplace_back();
    return ready_[ready_count_++];
}

std::span<Message> Reassembly::add(const CmduFragment &fragment, const Packet &packet) {
    const TlvRun run = whole_tlvs(fragment.tlvs);
    const Key key{fragment.source.value_or(Mac{}), fragment.message_type(), fragment.message_id()};
    auto found = pending_.find(key);
    ready_count_ = 0;
    const auto out = [this] { return std::span(ready_).first(ready_count_); };

    // Most messages fit one frame: they need no bookkeeping.
    if (found == pending_.end() && fragment.fragment_id() == 0 && fragment.last_fragment()) {
        Message &m = ready();
        start(m, fragment, packet);
        m.fragments.push_back(seen(fragment, packet, run));
        m.bytes.reserve(kCmduHeaderSize + run.tlvs.size() + 3);  // header, TLVs, End of message
        put_header(m, fragment.header);
        m.bytes.insert(m.bytes.end(), run.tlvs.begin(), run.tlvs.end());
        close(m);
        return out();
    }

    if (found != pending_.end()) {
        Pending &p = found->second;
        const auto same_id = p.pieces.find(fragment.fragment_id());
        if (same_id != p.pieces.end()) {
            const Piece &held = same_id->second;
            const bool same =
                held.header == fragment.header && std::ranges::equal(held.tlvs, run.tlvs);
            // A repeat leaves the pieces alone, except a fragment 0 with other bytes, which goes
            // on to open a new message.
            if (same || fragment.fragment_id() != 0) {
                p.start.repeats.push_back("fragment " + std::to_string(fragment.fragment_id()) +
                                          " came again in packet " + std::to_string(packet.number) +
                                          (same ? "" : " with other bytes; the first is kept"));
                return out();
            }
            // Another first fragment under the same key: a new message reuses it.
            ready() = joined(p, Completion::discarded);
            // `p` and `held` point into the erased entry and are dead from here; the end iterator
            // makes the code below open a new entry.
            pending_.erase(found);
            found = pending_.end();
        } else if (p.last_id >= 0 && fragment.fragment_id() > p.last_id) {
            p.start.repeats.push_back("fragment " + std::to_string(fragment.fragment_id()) +
                                      " in packet " + std::to_string(packet.number) +
                                      " follows the last fragment; left out");
            return out();
        } else if (fragment.last_fragment() && p.pieces.rbegin()->first > fragment.fragment_id()) {
            // A last fragment below those held ends another message than theirs.
            ready() = joined(p, Completion::discarded);
            // With 0 and 3 held, a fragment 2 flagged last gets here: the two are handed out as
            // discarded and 2 starts an entry of its own.
            pending_.erase(found);
            found = pending_.end();
        }
    }
    if (found == pending_.end()) {
        found = pending_.emplace(key, Pending{started(fragment, packet), {}, -1}).first;
    }

    Pending &p = found->second;
    if (fragment.fragment_id() == 0 && !p.pieces.empty()) {
        // Fragment 0 carries the header that speaks for the message; the packet number and
        // time stay those of the fragment that came first.
        p.start.frame = fragment;
        p.start.frame.tlvs = {};
    }
    Piece piece{seen(fragment, packet, run), fragment.header,
                std::vector<uint8_t>(run.tlvs.begin(), run.tlvs.end())};
    p.pieces.insert_or_assign(fragment.fragment_id(), std::move(piece));
    if (fragment.last_fragment()) p.last_id = fragment.fragment_id();

    if (complete(p)) {
        ready() = joined(p, Completion::whole);
        pending_.erase(found);
    }
    return out();
}

// Ids are unique in the map and none exceeds `last_id`, so counting is enough: with last fragment
// 2, three pieces must be 0, 1 and 2.
bool Reassembly::complete(const Pending &p) {
    return p.last_id >= 0 && p.pieces.size() == static_cast<size_t>(p.last_id) + 1;
}

// Moves `start` out of the entry, so the caller must drop the entry afterwards.
Message Reassembly::joined(Pending &p, Completion completion) {
    Message m = std::move(p.start);
    m.completion = completion;
    m.last_fragment_seen = p.last_id >= 0;
    const auto first = p.pieces.find(0);
    put_header(m, first != p.pieces.end() ? first->second.header : p.pieces.begin()->second.header);
    // Without the last fragment, gaps are known only up to the highest id held: pieces 0 and 2
    // give missing 1, and `last_fragment_seen` is false.
    const int highest = p.last_id >= 0 ? p.last_id : p.pieces.rbegin()->first;
    // An int counter, since a uint8_t would wrap and never pass a highest id of 255.
    for (int id = 0; id <= highest; ++id) {
        const auto piece = p.pieces.find(static_cast<uint8_t>(id));
        if (piece == p.pieces.end()) {
            m.missing.push_back(static_cast<uint8_t>(id));
            continue;
        }
        m.fragments.push_back(piece->second.seen);
        m.bytes.insert(m.bytes.end(), piece->second.tlvs.begin(), piece->second.tlvs.end());
    }
    close(m);
    return m;
}

std::vector<Message> Reassembly::finish() {
    std::vector<Message> left;
    for (auto &[key, pending] : pending_) left.push_back(joined(pending, Completion::unfinished));
    pending_.clear();
    // The map runs in key order, so arrival order has to be restored.
    std::ranges::sort(left, {}, &Message::first_packet);
    return left;
}

}  // namespace corvex::tool
