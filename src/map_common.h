// Private to the library: the byte-order primitives every wire byte passes through, and the
// bounded cursors built on them.
//
// The primitives check nothing: the caller guarantees the bytes are there. The cursors are
// what the codec actually uses; they know where their buffer ends and refuse any move that
// would cross it, so no call site has to remember a bounds check.
#pragma once

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvex {

// Copies n bytes between buffers that do not overlap. The runs of a TLV are mostly short
// (addresses, texts, small arrays): those move as two overlapping words, faster than a call
// or a string instruction would move them, and never touch a byte outside either run.
inline void copy_run(void *destination, const void *source, size_t n) {
    auto *d = static_cast<uint8_t *>(destination);
    const auto *s = static_cast<const uint8_t *>(source);
    const auto words = [&](auto word) {
        constexpr size_t w = sizeof word;
        decltype(word) head;
        decltype(word) tail;
        std::memcpy(&head, s, w);
        std::memcpy(&tail, s + n - w, w);
        std::memcpy(d, &head, w);
        std::memcpy(d + n - w, &tail, w);
    };
    if (n >= 8) {
        if (n <= 16) return words(uint64_t{});
        if (n <= 32) {
            words(uint64_t{});  // the first and last 8 bytes
            std::memcpy(d + 8, s + 8, 8);
            std::memcpy(d + n - 16, s + n - 16, 8);
            return;
        }
        // The compiler would expand a copy of a size it knows to be small into a string
        // instruction; the call is the fast way for the long runs that reach here.
        asm("" : "+r"(n));
        std::memcpy(d, s, n);
        return;
    }
    if (n >= 4) return words(uint32_t{});
    if (n >= 2) return words(uint16_t{});
    if (n == 1) *d = *s;
}

}  // namespace corvex

// Extractors take the cursor first, inserters the memory operand first.

static inline void _E1B(uint8_t **packet_ppointer, uint8_t *memory_pointer) {
    *memory_pointer = **packet_ppointer;
    *packet_ppointer += 1;
}

static inline void _E2B(uint8_t **packet_ppointer, uint16_t *memory_pointer) {
    uint16_t wire = 0;
    std::memcpy(&wire, *packet_ppointer, sizeof wire);
    *memory_pointer = ntohs(wire);
    *packet_ppointer += sizeof wire;
}

static inline void _E4B(uint8_t **packet_ppointer, uint32_t *memory_pointer) {
    uint32_t wire = 0;
    std::memcpy(&wire, *packet_ppointer, sizeof wire);
    *memory_pointer = ntohl(wire);
    *packet_ppointer += sizeof wire;
}

static inline void _EnB(uint8_t **packet_ppointer, void *memory_pointer, uint32_t n) {
    corvex::copy_run(memory_pointer, *packet_ppointer, n);
    *packet_ppointer += n;
}

static inline void _I1B(uint8_t *memory_pointer, uint8_t **packet_ppointer) {
    **packet_ppointer = *memory_pointer;
    *packet_ppointer += 1;
}

static inline void _I2B(uint16_t *memory_pointer, uint8_t **packet_ppointer) {
    const uint16_t wire = htons(*memory_pointer);
    std::memcpy(*packet_ppointer, &wire, sizeof wire);
    *packet_ppointer += sizeof wire;
}

static inline void _I4B(uint32_t *memory_pointer, uint8_t **packet_ppointer) {
    const uint32_t wire = htonl(*memory_pointer);
    std::memcpy(*packet_ppointer, &wire, sizeof wire);
    *packet_ppointer += sizeof wire;
}

static inline void _InB(void *memory_pointer, uint8_t **packet_ppointer, uint32_t n) {
    corvex::copy_run(*packet_ppointer, memory_pointer, n);
    *packet_ppointer += n;
}

namespace corvex {

// Reads from [pos, end). Every read either succeeds whole or fails and moves nothing.
class InCursor {
  public:
    InCursor(uint8_t *begin, size_t size) : pos_(begin), end_(begin + size) {}

    size_t remaining() const { return static_cast<size_t>(end_ - pos_); }
    bool at_end() const { return pos_ == end_; }

    // The next n bytes, passed over for the caller to read: their start, or null when they
    // are not all there.
    uint8_t *take(size_t n) {
        if (!fits(n)) return nullptr;
        uint8_t *run = pos_;
        pos_ += n;
        return run;
    }
    bool get(uint8_t &v) { return fits(1) && (_E1B(&pos_, &v), true); }
    bool get(uint16_t &v) { return fits(2) && (_E2B(&pos_, &v), true); }
    bool get(uint32_t &v) { return fits(4) && (_E4B(&pos_, &v), true); }
    bool get(void *dst, size_t n) {
        return fits(n) && (_EnB(&pos_, dst, static_cast<uint32_t>(n)), true);
    }

  private:
    bool fits(size_t n) const { return n <= remaining(); }

    uint8_t *pos_;
    uint8_t *end_;
};

// Writes into [pos, end). Every write either succeeds whole or fails and moves nothing.
class OutCursor {
  public:
    OutCursor(uint8_t *begin, size_t size) : pos_(begin), end_(begin + size) {}

    bool at_end() const { return pos_ == end_; }

    bool put(uint8_t v) { return fits(1) && (_I1B(&v, &pos_), true); }
    bool put(uint16_t v) { return fits(2) && (_I2B(&v, &pos_), true); }
    bool put(uint32_t v) { return fits(4) && (_I4B(&v, &pos_), true); }
    // Room for n bytes, written by the caller: the start of the run, or null when they do
    // not fit.
    uint8_t *claim(size_t n) {
        if (!fits(n)) return nullptr;
        uint8_t *run = pos_;
        pos_ += n;
        return run;
    }
    bool put(const void *src, size_t n) {
        // The inserter's operand is not const, but it only reads from it.
        return fits(n) && (_InB(const_cast<void *>(src), &pos_, static_cast<uint32_t>(n)), true);
    }

  private:
    bool fits(size_t n) const { return n <= static_cast<size_t>(end_ - pos_); }

    uint8_t *pos_;
    uint8_t *end_;
};

}  // namespace corvex
