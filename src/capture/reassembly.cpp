#include "capture/reassembly.h"

#include <algorithm>
#include <string>

namespace corvex::capture {
namespace {

// What a held message costs beyond its bytes: its entry in the list and the index, and
// each fragment's in its map. Close enough to keep the bound honest, not exact.
constexpr size_t kNodeCost = 64;

FragmentSeen seen(const Fragment &fragment, const TlvRun &run, uint64_t packet,
                  size_t captured_size, size_t original_size) {
    FragmentSeen s;
    s.id = fragment.head.fragment_id();
    s.packet = packet;
    // A frame of more than 4 GiB cannot be captured; the sizes are kept as they come.
    s.captured_size = static_cast<uint32_t>(std::min<size_t>(captured_size, UINT32_MAX));
    s.original_size = static_cast<uint32_t>(std::min<size_t>(original_size, UINT32_MAX));
    s.cut_bytes = run.cut_bytes;
    s.ended = run.ended;
    s.end_length = run.end_length;
    s.bytes_after_end = run.bytes_after_end;
    s.tlvs_after_end = run.tlvs_after_end;
    return s;
}

// The header a whole message would have had unfragmented.
void put_header(Message &m) {
    const auto &header = m.head.header;
    m.bytes.assign(header.begin(), header.end());
    m.bytes[6] = 0;
    m.bytes[7] = static_cast<uint8_t>(0x80 | (header[7] & 0x40));
}

void add_fragment(Message &m, const FragmentSeen &seen, std::span<const uint8_t> tlvs) {
    m.fragments.push_back(seen);
    m.bytes.insert(m.bytes.end(), tlvs.begin(), tlvs.end());
}

void close(Message &m) {
    m.bytes.insert(m.bytes.end(), {0x00, 0x00, 0x00});
}

// A capture's microseconds may run past a second (a file's field holds 32 bits): the
// whole seconds in them are carried over, so that every time handed out reads as a time.
void carry(int64_t &seconds, uint32_t &microseconds) {
    const int64_t whole = microseconds / 1000000;
    microseconds %= 1000000;
    if (seconds > INT64_MAX - whole) {
        seconds = INT64_MAX;  // beyond any calendar already
    } else {
        seconds += whole;
    }
}

}  // namespace

Message &Reassembly::ready() {
    if (ready_count_ == ready_.size()) ready_.emplace_back();
    ++counts_.messages;
    return ready_[ready_count_++];
}

void Reassembly::begin_call() {
    ready_count_ = 0;
    next_ = 0;
}

const corvex_capture_message *Reassembly::next() {
    const corvex_capture_message *m = peek();
    advance();
    return m;
}

const corvex_capture_message *Reassembly::peek() {
    if (next_ == ready_count_) return nullptr;
    return &ready_[next_].publish(limits_);
}

size_t Reassembly::add(std::span<const uint8_t> frame, size_t original_size, int64_t seconds,
                       uint32_t microseconds, int link_type) {
    begin_call();
    ++counts_.packets;
    carry(seconds, microseconds);
    if (limits_.max_age_us != 0) give_up_old(seconds, microseconds);
    if (const auto fragment = parse_frame(link_type, frame)) {
        ++counts_.frames;
        take(*fragment, frame, original_size, seconds, microseconds);
    }
    return ready_count_;
}

void Reassembly::take(const Fragment &fragment, std::span<const uint8_t> frame,
                      size_t original_size, int64_t seconds, uint32_t microseconds) {
    const uint64_t packet = counts_.packets;
    const Head &head = fragment.head;
    const TlvRun run = whole_tlvs(fragment.tlvs);
    const FragmentSeen fragment_seen = seen(fragment, run, packet, frame.size(), original_size);
    const Key key{head.source.value_or(Mac{}), head.message_type(), head.message_id()};
    auto found = index_.find(key);

    // Most messages fit one frame: they need no bookkeeping.
    if (found == index_.end() && head.fragment_id() == 0 && head.last_fragment()) {
        Message &m = ready();
        m.start(fragment, seconds, microseconds, packet);
        m.bytes.reserve(kHeaderSize + run.tlvs.size() + 3);  // header, TLVs, End of message
        put_header(m);
        add_fragment(m, fragment_seen, run.tlvs);
        close(m);
        return;
    }

    if (found != index_.end()) {
        Pending &p = *found->second;
        const auto same_id = p.pieces.find(head.fragment_id());
        if (same_id != p.pieces.end()) {
            const Piece &held = same_id->second;
            const bool same = held.header == head.header && std::ranges::equal(held.tlvs, run.tlvs);
            if (same || head.fragment_id() != 0) {
                note_repeat(p, "fragment " + std::to_string(head.fragment_id()) +
                                   " came again in packet " + std::to_string(packet) +
                                   (same ? "" : " with other bytes; the first is kept"));
                return;
            }
            // Another first fragment under the same key: a new message reuses it.
            hand_out(found->second, CORVEX_CAPTURE_REPLACED);
            found = index_.end();
        } else if (p.last_id >= 0 && head.fragment_id() > p.last_id) {
            note_repeat(p, "fragment " + std::to_string(head.fragment_id()) + " in packet " +
                               std::to_string(packet) + " follows the last fragment; left out");
            return;
        } else if (head.last_fragment() && p.pieces.rbegin()->first > head.fragment_id()) {
            // A last fragment below those held ends another message than theirs.
            hand_out(found->second, CORVEX_CAPTURE_REPLACED);
            found = index_.end();
        }
    }
    if (found == index_.end()) {
        while (pending_.size() >= limits_.max_pending) {
            hand_out(pending_.begin(), CORVEX_CAPTURE_TOO_MANY);
        }
        Pending &created = pending_.emplace_back();
        created.key = key;
        created.start.start(fragment, seconds, microseconds, packet);
        hold(created, sizeof(Pending) + kNodeCost);
        found = index_.emplace(key, std::prev(pending_.end())).first;
    }

    Pending &p = *found->second;
    if (head.fragment_id() == 0 && !p.pieces.empty()) {
        // Fragment 0 carries the header that speaks for the message; the packet number and
        // time stay those of the fragment that came first.
        p.start.head = head;
    }
    Piece &piece = p.pieces[head.fragment_id()];
    piece.seen = fragment_seen;
    piece.header = head.header;
    piece.tlvs.assign(run.tlvs.begin(), run.tlvs.end());
    hold(p, sizeof(Piece) + kNodeCost + piece.tlvs.size());
    if (head.last_fragment()) p.last_id = head.fragment_id();

    if (p.last_id >= 0 && p.pieces.size() == static_cast<size_t>(p.last_id) + 1) {
        hand_out(found->second, CORVEX_CAPTURE_WHOLE);
    }
    give_up_beyond_bytes();
}

void Reassembly::hold(Pending &p, size_t bytes) {
    p.held += bytes;
    pending_bytes_ += bytes;
}

void Reassembly::note_repeat(Pending &p, std::string text) {
    // Repeats are held like fragments: a sender that repeats without end is bounded too.
    hold(p, sizeof(std::string) + text.size());
    p.start.repeats.push_back(std::move(text));
    give_up_beyond_bytes();
}

void Reassembly::give_up_beyond_bytes() {
    while (pending_bytes_ > limits_.max_pending_bytes && !pending_.empty()) {
        hand_out(pending_.begin(), CORVEX_CAPTURE_TOO_LARGE);
    }
}

bool Reassembly::too_old(const Pending &p, int64_t seconds, uint32_t microseconds) const {
    const Message &first = p.start;
    if (seconds < first.seconds || (seconds == first.seconds && microseconds <= first.microseconds))
        return false;  // a clock that went back gives up nothing
    // The difference of two 64-bit times fits 64 unsigned bits.
    const uint64_t whole = static_cast<uint64_t>(seconds) - static_cast<uint64_t>(first.seconds);
    if (whole > limits_.max_age_us / 1000000 + 1) return true;
    const uint64_t waited = whole * 1000000 + microseconds - first.microseconds;
    return waited > limits_.max_age_us;
}

void Reassembly::give_up_old(int64_t seconds, uint32_t microseconds) {
    // Held in the order their first fragments came, which is the order of their times in
    // a live capture.
    while (!pending_.empty() && too_old(pending_.front(), seconds, microseconds)) {
        hand_out(pending_.begin(), CORVEX_CAPTURE_TOO_OLD);
    }
}

size_t Reassembly::expire(int64_t seconds, uint32_t microseconds) {
    begin_call();
    carry(seconds, microseconds);
    if (limits_.max_age_us != 0) give_up_old(seconds, microseconds);
    return ready_count_;
}

size_t Reassembly::finish() {
    begin_call();
    while (!pending_.empty()) hand_out(pending_.begin(), CORVEX_CAPTURE_UNFINISHED);
    return ready_count_;
}

void Reassembly::hand_out(Held::iterator it, corvex_capture_completion completion) {
    Pending &p = *it;
    Message &m = ready();
    m = std::move(p.start);
    m.completion = completion;
    if (completion >= CORVEX_CAPTURE_TOO_MANY) ++counts_.given_up;
    m.last_fragment_seen = p.last_id >= 0;
    put_header(m);
    const int highest = p.last_id >= 0 ? p.last_id : p.pieces.rbegin()->first;
    for (int id = 0; id <= highest; ++id) {
        const auto piece = p.pieces.find(static_cast<uint8_t>(id));
        if (piece == p.pieces.end()) {
            m.missing.push_back(static_cast<uint8_t>(id));
            continue;
        }
        add_fragment(m, piece->second.seen, piece->second.tlvs);
    }
    close(m);
    pending_bytes_ -= p.held;
    index_.erase(p.key);
    pending_.erase(it);
}

}  // namespace corvex::capture
