// What the codec targets share: wrong answers stop the run like crashes, wire bytes live in
// heap blocks of exactly their size, and encodings come back as owned byte vectors.
//
// These targets link the codec with the counting allocator, so blocks handed out by the
// codec go back through the same allocator: its count of live blocks stays exact and a
// target can check that an input left nothing allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "map2.h"
#include "memory.h"

namespace corvex::fuzz {

using Bytes = std::vector<uint8_t>;

[[noreturn]] __attribute__((noinline)) inline void wrong_answer(const char *what, int line) {
    std::fprintf(stderr, "wrong answer at line %d: %s\n", line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::corvex::fuzz::wrong_answer(#condition, __LINE__))

// A heap block of exactly the given bytes, so that a read past them is a sanitizer error.
inline std::unique_ptr<uint8_t[]> exact_copy(const Bytes &bytes) {
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// The size a wire TLV gives itself in its header.
inline size_t wire_size(const uint8_t *tlv) {
    return 3 + (size_t{tlv[1]} << 8 | tlv[2]);
}

inline uint8_t *decoded(const Bytes &wire) {
    return map_get_tlv_cstruct(exact_copy(wire).get());
}

// The wire TLV of a record, or nothing when the encoder refuses it. Either way the length
// reported must say so: 0 for a refusal, else the size the TLV's own header gives.
inline std::optional<Bytes> encoding(uint8_t *record) {
    uint16_t length = 0xBEEF;
    uint8_t *wire = map_put_tlv_cstruct(record, &length);
    if (wire == nullptr) {
        FUZZ_CHECK(length == 0);
        return std::nullopt;
    }
    FUZZ_CHECK(length == wire_size(wire));
    Bytes out(wire, wire + length);
    mem::release(wire);
    return out;
}

}  // namespace corvex::fuzz
