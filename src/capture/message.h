// A message as the pipeline hands it out: what it is made of, where its bytes and notes
// live, and the C view that points into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/frame.h"
#include "corvex/capture.h"

namespace corvex::capture {

// The bounds a message may have been given up to keep, as its notes word them.
struct Limits {
    size_t max_pending = CORVEX_CAPTURE_MAX_PENDING;
    size_t max_pending_bytes = CORVEX_CAPTURE_MAX_PENDING_BYTES;
    uint64_t max_age_us = 0;  // 0: no bound by age
};

// One fragment as it came.
struct FragmentSeen {
    uint8_t id = 0;
    bool ended = false;
    uint64_t packet = 0;
    uint32_t captured_size = 0;
    uint32_t original_size = 0;
    size_t cut_bytes = 0;
    uint16_t end_length = 0;     // what its End of message declares; 0 when well formed
    size_t bytes_after_end = 0;  // bytes after it that are not padding, and the TLVs they hold
    size_t tlvs_after_end = 0;

    bool cut_by_capture() const { return captured_size < original_size; }
};

struct Message {
    Head head;  // of the fragment that speaks for it; the header as on the wire
    int64_t seconds = 0;
    uint32_t microseconds = 0;
    uint64_t packet = 0;
    std::vector<FragmentSeen> fragments;  // in fragment order, repeats left out
    std::vector<uint8_t> missing;         // fragment ids known to be missing
    bool last_fragment_seen = true;
    corvex_capture_completion completion = CORVEX_CAPTURE_WHOLE;
    std::vector<std::string> repeats;  // fragments that came more than once, in words
    // Header (fragment id 0, last-fragment flag set), whole TLVs, End of message.
    std::vector<uint8_t> bytes;

    // What the C interface shows, built by `publish` once the message is handed out.
    std::vector<std::string> note_texts;
    std::vector<corvex_capture_note> notes;
    std::vector<corvex_capture_fragment> fragment_views;
    corvex_capture_message view{};

    // Clears every field for a message that `fragment` starts, keeping the storage.
    void start(const Fragment &fragment, int64_t seconds, uint32_t microseconds, uint64_t packet);
    // Words its notes and fills `view`; valid until the message is next changed.
    const corvex_capture_message &publish(const Limits &limits);
};

}  // namespace corvex::capture
