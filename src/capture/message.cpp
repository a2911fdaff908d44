/*
 * Turns the state gathered for a message into the C view handed to callers. start resets a message
 * around a fragment's head, and publish later works out the notes from the fragments, gaps and
 * completion, then points the view at the message's own storage. The view therefore holds only as
 * long as the message is neither changed, restarted nor published again. The limits serve only to
 * word the notes about messages that were given up.
 */
#include "capture/message.h"

namespace corvex::capture {
namespace {

std::string list(const std::vector<uint8_t> &ids) {
    std::string text;
    for (uint8_t id : ids) {
        if (!text.empty()) text += ", ";
        text += std::to_string(id);
    }
    return text;
}

// "5 s", "0.25 s": a bound by age as a person reads it.
std::string seconds_text(uint64_t microseconds) {
    // Whole seconds by division; the remainder is added below only when it is not zero, so 5000000
    // gives "5 s".
    std::string text = std::to_string(microseconds / 1000000);
    if (const uint64_t fraction = microseconds % 1000000; fraction != 0) {
        // Adding 1000000 and dropping the leading 1 keeps the zeros in front: 50000 becomes
        // "050000", then "05", and the text reads "0.05 s". The trimming loop stops because the
        // fraction is not zero.
        std::string digits = std::to_string(fraction + 1000000).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += '.' + digits;
    }
    return text + " s";
}

// Owns its text until publish moves it into the message. `kind` is a bare pointer that ends up in
// the view, so it must point to something lasting, such as a string literal.
struct Note {
    const char *kind;
    std::string text;
    bool fault;
};

std::string plural(size_t count, const char *one, const char *many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The sender's End of message is malformed or not the end: a receiver stops at it.
void ending_notes(const std::string &where, const FragmentSeen &f, std::vector<Note> &notes) {
    // The two tests are independent, so one fragment can yield both notes.
    if (f.end_length != 0) {
        notes.push_back({"End of message has a length",
                         where + ": End of message declares a length of " +
                             std::to_string(f.end_length) + ", not 0",
                         true});
    }
    if (f.bytes_after_end != 0) {
        // The TLV count can be 0 when the bytes form no whole TLV: "3 bytes follow End of message
        // (0 TLVs)".
        notes.push_back({"bytes after End of message",
                         where + ": " + plural(f.bytes_after_end, "byte follows", "bytes follow") +
                             " End of message (" + plural(f.tlvs_after_end, "TLV", "TLVs") +
                             "); a receiver ignores them",
                         true});
    }
}

// What went wrong on the way: cuts by the capture or the sender, missing fragments, an
// End of message that never came, why it was handed out unfinished, repeats. Empty for a
// message that came whole and once.
std::vector<Note> notes_of(const Message &m, const Limits &limits) {
    std::vector<Note> notes;
    for (const FragmentSeen &f : m.fragments) {
        const bool ending = f.end_length != 0 || f.bytes_after_end != 0;
        // Leaves before `where` is built, so a fragment with nothing to report costs no string.
        if (!ending && !f.cut_by_capture() && f.cut_bytes == 0) continue;
        // The fragment number is named only when there are several to tell apart; the packet
        // number is given either way.
        const std::string where =
            m.fragments.size() > 1
                ? "fragment " + std::to_string(f.id) + " (packet " + std::to_string(f.packet) + ")"
                : "packet " + std::to_string(f.packet);
        if (ending) ending_notes(where, f, notes);
        if (!f.cut_by_capture() && f.cut_bytes == 0) continue;
        // A cut by the capture takes precedence over cut_bytes: a frame kept short may well stop
        // inside a TLV, and the sender must not be blamed for that.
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
    // With the last fragment missing, nothing can be said about End of message, so only one of
    // these two notes appears. The second also needs a message without gaps, and it looks only at
    // the last entry of `fragments`, which must therefore be the message's final fragment. If the
    // capture cut that one, the missing end proves nothing and no note is made.
    if (!m.last_fragment_seen) {
        notes.push_back({"last fragment missing", "the fragment flagged last never came", true});
    } else if (m.missing.empty() && !m.fragments.empty() && !m.fragments.back().ended &&
               !m.fragments.back().cut_by_capture()) {
        notes.push_back({"no End of message",
                         "the sender did not close the message with End of message", true});
    }
    // Says why the message was handed out, in addition to the notes on what it lacks. A message
    // can thus have both "fragments missing" and a reason for being given up.
    switch (m.completion) {
        case CORVEX_CAPTURE_WHOLE:
            break;
        case CORVEX_CAPTURE_UNFINISHED:
            notes.push_back({"unfinished at the end of the capture",
                             "still waiting for fragments when the capture ended", true});
            break;
        case CORVEX_CAPTURE_REPLACED:
            notes.push_back(
                {"given up for a newer message",
                 "given up: a new first fragment came with the same sender, type and mid", true});
            break;
        case CORVEX_CAPTURE_TOO_MANY:
            notes.push_back({"given up: too many unfinished messages",
                             "given up to hold no more than " + std::to_string(limits.max_pending) +
                                 " unfinished messages",
                             true});
            break;
        case CORVEX_CAPTURE_TOO_LARGE:
            notes.push_back({"given up: unfinished messages too large",
                             "given up to hold no more than " +
                                 std::to_string(limits.max_pending_bytes) +
                                 " bytes of unfinished messages",
                             true});
            break;
        case CORVEX_CAPTURE_TOO_OLD:
            // The bound quoted is the configured one, not the time that passed: a max_age_us of
            // 250000 reads "within 0.25 s of the first".
            notes.push_back({"given up after waiting",
                             "given up: its fragments did not all come within " +
                                 seconds_text(limits.max_age_us) + " of the first",
                             true});
            break;
    }
    // Repeats are the only notes that are not faults, so a message with nothing but repeats shows
    // no fault.
    for (const std::string &repeat : m.repeats)
        notes.push_back({"fragment repeated", repeat, false});
    return notes;
}

}  // namespace

// Takes over only the fragment's head; its TLV bytes and its entry in `fragments` have to be added
// separately. The lists are cleared rather than replaced, so a reused message can keep their
// memory.
void Message::start(const Fragment &fragment, int64_t s, uint32_t us, uint64_t number) {
    head = fragment.head;
    seconds = s;
    microseconds = us;
    packet = number;
    fragments.clear();
    missing.clear();
    // This and the completion below start out as for a whole message, so whoever hands out an
    // unfinished one has to set them first.
    last_fragment_seen = true;
    completion = CORVEX_CAPTURE_WHOLE;
    repeats.clear();
    bytes.clear();
}

const corvex_capture_message &Message::publish(const Limits &limits) {
    // From here on the note pointers of an earlier publish are no longer valid.
    note_texts.clear();
    notes.clear();
    std::vector<Note> found = notes_of(*this, limits);  // none, and no allocation, mostly
    note_texts.reserve(found.size());
    for (Note &n : found) note_texts.push_back(std::move(n.text));
    // A second loop, because the pointers may be taken only once `note_texts` has stopped growing.
    // A short string can keep its characters inside the string object, so moving it to new storage
    // would leave c_str() pointing at the old place.
    for (size_t i = 0; i < found.size(); ++i) {
        notes.push_back({found[i].kind, note_texts[i].c_str(), found[i].fault});
    }
    fragment_views.clear();
    for (const FragmentSeen &f : fragments) {
        // Filled by position, so the order has to follow the fields of corvex_capture_fragment.
        fragment_views.push_back({f.id, f.ended, f.end_length, f.packet, f.captured_size,
                                  f.original_size, f.cut_bytes, f.bytes_after_end,
                                  f.tlvs_after_end});
    }
    view.packet = packet;
    view.seconds = seconds;
    view.microseconds = microseconds;
    // Points into the optional held by `head`; null means the capture gave no address, which
    // copy_block turns into its flag.
    view.source = head.source ? head.source->data() : nullptr;
    view.destination = head.destination ? head.destination->data() : nullptr;
    view.cooked = head.cooked;
    view.vlan_ids[0] = head.vlan_ids[0];
    view.vlan_ids[1] = head.vlan_ids[1];
    view.vlan_count = head.vlan_count;
    // Both slots are copied whatever the number of tags; only the first vlan_count of them
    // describe a tag.
    for (size_t i = 0; i < 2; ++i) {
        view.vlan_tpids[i] = head.vlan_tpids[i];
        view.vlan_priorities[i] = head.vlan_priorities[i];
        view.vlan_drop_eligible[i] = head.vlan_drop_eligible[i];
    }
    // For an empty vector data() may be null, so the pointers here and below mean something only
    // together with their counts.
    view.bytes = bytes.data();
    view.size = bytes.size();
    view.fragments = fragment_views.data();
    view.fragment_count = fragment_views.size();
    view.missing = missing.data();
    view.missing_count = missing.size();
    view.last_fragment_seen = last_fragment_seen;
    view.completion = completion;
    view.notes = notes.data();
    view.note_count = notes.size();
    return view;
}

}  // namespace corvex::capture
