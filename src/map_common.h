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
    if (n != 0) std::memcpy(memory_pointer, *packet_ppointer, n);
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
    if (n != 0) std::memcpy(*packet_ppointer, memory_pointer, n);
    *packet_ppointer += n;
}

namespace corvex {

// Reads from [pos, end). Every read either succeeds whole or fails and moves nothing.
class InCursor {
  public:
    InCursor(uint8_t *begin, size_t size) : pos_(begin), end_(begin + size) {}

    size_t remaining() const { return static_cast<size_t>(end_ - pos_); }
    bool at_end() const { return pos_ == end_; }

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
