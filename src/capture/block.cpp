/*
 * Flattens a message view into one block in which pointers become offsets from the block's start.
 * A first pass reserves a place for each part and adds up the total; only if that fits are the
 * header and then the parts written, at the offsets already fixed. The sizes used when placing and
 * when writing must therefore stay the same.
 */
#include "capture/block.h"

#include <cstring>

namespace corvex::capture {
namespace {

// Where each part goes, laid out before anything is written so that a block too small for
// the message is refused untouched.
struct Layout {
    size_t size = sizeof(corvex_capture_block);

    // Rounds the running size up to `align`, reserves `bytes` there and returns where they start:
    // from a size of 101, 12 bytes aligned to 8 start at 104 and leave 116. An empty part takes no
    // room and gets 0, which no real part can have because the header lies there.
    uint64_t place(size_t bytes, size_t align = 1) {
        if (bytes == 0) return 0;
        size = (size + align - 1) / align * align;
        const size_t at = size;
        size += bytes;
        return at;
    }
};

void put(uint8_t *out, uint64_t at, const void *from, size_t size) {
    // An empty part may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size != 0) std::memcpy(out + at, from, size);
}

}  // namespace

size_t copy_block(const corvex_capture_message &m, uint8_t *out, size_t capacity) {
    corvex_capture_block b;
    std::memset(&b, 0, sizeof b);  // the padding too: the block is handed out whole
    Layout layout;
    b.fragment_count = m.fragment_count;
    // Alignment is counted from the block's start, so the array is aligned in memory only if `out`
    // is.
    b.fragments_at = layout.place(m.fragment_count * sizeof(corvex_capture_fragment),
                                  alignof(corvex_capture_fragment));
    b.note_count = m.note_count;
    b.notes_at = layout.place(m.note_count * sizeof(corvex_capture_block_note),
                              alignof(corvex_capture_block_note));
    b.size = m.size;
    b.bytes_at = layout.place(m.size);
    b.missing_count = m.missing_count;
    b.missing_at = layout.place(m.missing_count);
    // The pipeline's words for a cooked frame are never empty, so offset 0 says "none".
    b.cooked_size = m.cooked != nullptr ? std::strlen(m.cooked) : 0;
    b.cooked_at = layout.place(b.cooked_size);
    // The kinds and texts of the notes share one run without terminators, so a reader needs the
    // stored sizes.
    size_t texts = 0;
    for (size_t i = 0; i < m.note_count; ++i) {
        texts += std::strlen(m.notes[i].kind) + std::strlen(m.notes[i].text);
    }
    const uint64_t texts_at = layout.place(texts);
    // The full size is returned either way, which tells the caller how much room to bring; a size
    // equal to the capacity fits.
    if (layout.size > capacity || out == nullptr) return layout.size;

    b.packet = m.packet;
    b.seconds = m.seconds;
    b.microseconds = m.microseconds;
    b.completion = m.completion;
    b.has_source = m.source != nullptr;
    b.has_destination = m.destination != nullptr;
    // An absent address stays all zeros, and only the flag tells it from a real one.
    if (b.has_source) std::memcpy(b.source, m.source, sizeof b.source);
    if (b.has_destination) std::memcpy(b.destination, m.destination, sizeof b.destination);
    b.last_fragment_seen = m.last_fragment_seen;
    b.vlan_count = m.vlan_count;
    for (size_t i = 0; i < 2; ++i) {
        b.vlan_ids[i] = m.vlan_ids[i];
        b.vlan_tpids[i] = m.vlan_tpids[i];
        b.vlan_priorities[i] = m.vlan_priorities[i];
        b.vlan_drop_eligible[i] = m.vlan_drop_eligible[i];
    }
    std::memcpy(out, &b, sizeof b);
    put(out, b.fragments_at, m.fragments, m.fragment_count * sizeof(corvex_capture_fragment));
    put(out, b.bytes_at, m.bytes, m.size);
    put(out, b.missing_at, m.missing, m.missing_count);
    put(out, b.cooked_at, m.cooked, b.cooked_size);
    // Walks the text run in the order it was summed: from 200, a kind of 3 bytes lies at 200, its
    // text of 5 at 203, and the next note's kind starts at 208.
    uint64_t at = texts_at;
    for (size_t i = 0; i < m.note_count; ++i) {
        corvex_capture_block_note note;
        std::memset(&note, 0, sizeof note);
        note.kind_size = std::strlen(m.notes[i].kind);
        note.kind_at = note.kind_size != 0 ? at : 0;
        put(out, at, m.notes[i].kind, note.kind_size);
        at += note.kind_size;
        note.text_size = std::strlen(m.notes[i].text);
        note.text_at = note.text_size != 0 ? at : 0;
        put(out, at, m.notes[i].text, note.text_size);
        at += note.text_size;
        note.fault = m.notes[i].fault;
        // Each entry is built on the stack and copied as bytes, so `out` is not accessed as a note
        // here.
        put(out, b.notes_at + i * sizeof note, &note, sizeof note);
    }
    return layout.size;
}

}  // namespace corvex::capture
