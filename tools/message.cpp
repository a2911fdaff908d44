/*
 * Puts the capture library's C interface behind C++ types. A Pipeline owns one corvex_capture
 * handle from construction to destruction, and next() passes each message it takes from that
 * handle to view(). The spans and pointers set there still refer to the library's storage.
 */
#include "message.h"

#include <cstdlib>

namespace corvex::tool {
// Field by field into the caller's message: the tool takes one per message.
void view(const corvex_capture_message &c, Message &m) {
    m.frame.destination = c.destination;
    m.frame.source = c.source;
    m.frame.cooked = c.cooked;
    m.frame.vlan_ids = {c.vlan_ids[0], c.vlan_ids[1]};
    m.frame.vlan_count = c.vlan_count;
    // Both slots are written whatever vlan_count says, so a reused Message keeps no tag of an
    // earlier one.
    for (size_t i = 0; i < 2; ++i) {
        m.frame.vlan_tags[i] = {c.vlan_tpids[i], c.vlan_priorities[i], c.vlan_drop_eligible[i]};
    }
    m.seconds = c.seconds;
    m.microseconds = c.microseconds;
    m.first_packet = c.packet;
    m.fragments = {c.fragments, c.fragment_count};
    m.missing = {c.missing, c.missing_count};
    m.last_fragment_seen = c.last_fragment_seen;
    m.notes = {c.notes, c.note_count};
    m.bytes = {c.bytes, c.size};
}

std::vector<DeliveryNote> delivery_notes(const Message &m) {
    std::vector<DeliveryNote> notes;
    notes.reserve(m.notes.size());
    // The text is copied into a string of its own; kind stays the library's pointer.
    for (const corvex_capture_note &n : m.notes) notes.push_back({n.kind, n.text, n.fault});
    return notes;
}

Pipeline::Pipeline(const corvex_capture_limits &limits) : capture_(corvex_capture_new(&limits)) {
    if (capture_ == nullptr) std::abort();  // out of memory before the first frame
}

Pipeline::~Pipeline() {
    corvex_capture_free(capture_);
}

bool Pipeline::next(Message &message) {
    const corvex_capture_message *m = corvex_capture_next(capture_);
    // `message` is left untouched here.
    if (m == nullptr) return false;
    view(*m, message);
    return true;
}

corvex_capture_counts Pipeline::counts() const {
    corvex_capture_counts counts{};
    corvex_capture_get_counts(capture_, &counts);
    return counts;
}

}  // namespace corvex::tool
