// The C interface of the capture pipeline, in libcorvex-json.
#include <new>

#include "capture/block.h"
#include "capture/reassembly.h"
#include "corvex/capture.h"

// Puts one Reassembly behind an opaque C handle and forwards the calls to it, turning raw pointers
// and sizes into what the C++ side takes. Frames go in through add, while expire and finish act on
// what is still held. Messages come out as a view from next or copied into the caller's memory by
// next_block, and both take from the same reassembly. The handle must not be null except in the
// free call, where deleting null does nothing.
#define CORVEX_CAPTURE_API extern "C" __attribute__((visibility("default")))

struct corvex_capture {
    corvex::capture::Reassembly reassembly;
};

namespace {

corvex::capture::Limits limits_of(const corvex_capture_limits *given) {
    corvex::capture::Limits limits;
    if (given == nullptr) return limits;
    // Zero keeps the built-in bound here, so a caller can fill in only the limits it cares about.
    if (given->max_pending != 0) limits.max_pending = given->max_pending;
    if (given->max_pending_bytes != 0) limits.max_pending_bytes = given->max_pending_bytes;
    // Unlike the two sizes, the age is taken as given, zero included: {0, 0, 5000000} keeps both
    // default sizes and sets 5 seconds.
    limits.max_age_us = given->max_age_us;
    return limits;
}

}  // namespace

CORVEX_CAPTURE_API corvex_capture *corvex_capture_new(const corvex_capture_limits *limits) {
    // The result is null when the handle cannot be allocated, so the caller has to test it.
    return new (std::nothrow) corvex_capture{corvex::capture::Reassembly(limits_of(limits))};
}

CORVEX_CAPTURE_API void corvex_capture_free(corvex_capture *capture) {
    delete capture;
}

CORVEX_CAPTURE_API size_t corvex_capture_add(corvex_capture *capture, const uint8_t *frame,
                                             size_t captured_size, size_t original_size,
                                             int64_t seconds, uint32_t microseconds,
                                             int link_type) {
    // Keeps the span from claiming bytes behind a null pointer; original_size still goes through
    // unchanged.
    if (frame == nullptr) captured_size = 0;
    return capture->reassembly.add({frame, captured_size}, original_size, seconds, microseconds,
                                   link_type);
}

CORVEX_CAPTURE_API size_t corvex_capture_expire(corvex_capture *capture, int64_t seconds,
                                                uint32_t microseconds) {
    return capture->reassembly.expire(seconds, microseconds);
}

CORVEX_CAPTURE_API size_t corvex_capture_finish(corvex_capture *capture) {
    return capture->reassembly.finish();
}

CORVEX_CAPTURE_API const corvex_capture_message *corvex_capture_next(corvex_capture *capture) {
    return capture->reassembly.next();
}

CORVEX_CAPTURE_API size_t corvex_capture_next_block(corvex_capture *capture, void *block,
                                                    size_t capacity) {
    // Only peeks, so that the message stays in place until it is known to fit.
    const corvex_capture_message *m = capture->reassembly.peek();
    if (m == nullptr) return 0;
    const size_t size = corvex::capture::copy_block(*m, static_cast<uint8_t *>(block), capacity);
    // Mirrors the condition under which copy_block writes. With a message of 300 bytes and a
    // capacity of 200 the call returns 300 and the message stays, so the caller can come back with
    // a larger block. A null block asks for the size alone.
    if (size <= capacity && block != nullptr) capture->reassembly.advance();
    return size;
}

CORVEX_CAPTURE_API void corvex_capture_get_counts(const corvex_capture *capture,
                                                  corvex_capture_counts *counts) {
    const corvex::capture::Counts &c = capture->reassembly.counts();
    counts->packets = c.packets;
    counts->frames = c.frames;
    counts->messages = c.messages;
    counts->given_up = c.given_up;
    counts->pending = capture->reassembly.pending();
    counts->pending_bytes = capture->reassembly.pending_bytes();
}
