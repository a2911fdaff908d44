// What the codec core knows of one TLV format: its record size, its policy, and the
// decoder's and encoder's frames and the walks that its single description yields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "map2.h"
#include "memory.h"
#include "report.h"
#include "walkers.h"

namespace corvex {

// The check the decoder makes on the declared length L before it reads any field.
enum class LengthRule : uint8_t {
    none,       // every L is accepted
    exact,      // L == fixed
    non_empty,  // L != 0; reports `empty` first, unless that is null
    stride,     // L >= fixed, L >= minimum and (L - fixed) a whole number of `stride` entries
};

// What differs between formats without being layout: the length check and the message
// variant of every reporting site. Out-of-memory texts default to the common one.
struct Policy {
    LengthRule rule = LengthRule::none;
    uint16_t fixed = 0;
    uint16_t stride = 0;
    uint16_t minimum = 0;
    const char *empty = nullptr;
    const char *record_oom = text::kOom;  // decoder, allocating the record
    const char *array_oom = text::kOom;   // decoder, allocating an array (a list may override)
    const char *encode_oom = text::kOom;  // encoder, allocating the buffer
};

// The check most variable-length formats make: an empty value is reported and refused.
inline constexpr Policy kNonEmpty{.rule = LengthRule::non_empty, .empty = text::kEmpty};

// The largest value whose TLV, header included, still fits the 16-bit length out-parameter.
inline constexpr size_t kMaxValueLength = 0xFFFF - 3;

// The decoder's check of the declared length, before any field is read.
inline bool length_accepted(const Policy &p, uint16_t length) {
    switch (p.rule) {
        case LengthRule::none:
            return true;
        case LengthRule::exact:
            return length == p.fixed;
        case LengthRule::non_empty:
            if (length != 0) return true;
            if (p.empty != nullptr) report(kDecoder, __LINE__, p.empty);
            return false;
        case LengthRule::stride:
            return length >= p.fixed && length >= p.minimum && (length - p.fixed) % p.stride == 0;
    }
    return false;
}

// The frames, made once per format so that its policy, its record size and every walk are
// constants of one function, and the walkers live in registers.

// Frees the heap members of a record by their counts.
template <class D>
[[gnu::noinline]] void release_as(void *record) {
    Releaser w;
    D::walk(w, *static_cast<typename D::Record *>(record));
}

// Takes the fields of a value into a record whose header is set; for a caller that wants to
// know where a value stops.
template <class D>
[[gnu::flatten]] bool read_as(Reader &w, void *record) {
    return D::walk(w, *static_cast<typename D::Record *>(record));
}

// Either a whole record or null: a value that fails anywhere is released by the same walk
// that releases a finished record.
template <class D>
[[gnu::flatten]] uint8_t *decode_as(uint8_t type, uint16_t length, uint8_t *value) {
    using R = typename D::Record;
    auto *record = static_cast<R *>(mem::alloc_zeroed(1, sizeof(R)));
    if (record == nullptr) {
        report(kDecoder, __LINE__, D::policy.record_oom);
        return nullptr;
    }
    if (!length_accepted(D::policy, length)) {
        mem::release(record);
        return nullptr;
    }
    record->tlv_type = type;
    record->tlv_len = length;
    Reader reader(value, length, D::policy.array_oom);
    if (!D::walk(reader, *record)) {
        if (const char *message = reader.failure_message()) report(kDecoder, __LINE__, message);
        release_as<D>(record);
        mem::release(record);
        return nullptr;
    }
    return reinterpret_cast<uint8_t *>(record);
}

// Measures first, so the buffer is allocated once at its exact size and a record that does
// not fit the 16-bit length is refused before anything is written. Where the size is fixed
// or follows from counts alone, the measuring folds away.
template <class D>
[[gnu::flatten]] uint8_t *encode_as(const uint8_t *record, uint16_t *len) {
    const auto &r = *reinterpret_cast<const typename D::Record *>(record);
    Sizer sizer;
    if (!D::walk(sizer, r) || sizer.size() > kMaxValueLength) return nullptr;
    const auto value_length = static_cast<uint16_t>(sizer.size());
    const size_t total = size_t{value_length} + 3;
    auto *buffer = static_cast<uint8_t *>(mem::alloc(total));
    if (buffer == nullptr) {
        report(kEncoder, __LINE__, D::policy.encode_oom);
        return nullptr;
    }
    Writer writer(buffer, total);
    if (!(writer.header(r.tlv_type, value_length) && D::walk(writer, r) && writer.at_end())) {
        mem::release(buffer);
        return nullptr;
    }
    if (len != nullptr) *len = static_cast<uint16_t>(total);
    return buffer;
}

struct TlvFormat {
    size_t record_size;
    Policy policy;
    uint8_t *(*decode)(uint8_t type, uint16_t length, uint8_t *value);
    uint8_t *(*encode)(const uint8_t *record, uint16_t *len);  // *len untouched on failure
    bool (*read)(Reader &, void *record);
    void (*release)(void *record);  // heap members only
};

// A description D provides `using Record = ...`, `static constexpr Policy policy` and
// `template <class W, class R> static bool walk(W &, R &)`, R being Record or const Record.
template <class D>
constexpr TlvFormat format_of() {
    using R = typename D::Record;
    // The frames set the common header of every record through these members.
    static_assert(offsetof(R, tlv_type) == offsetof(tlv_eom, tlv_type));
    static_assert(offsetof(R, tlv_len) == offsetof(tlv_eom, tlv_len));
    return {sizeof(R), D::policy, decode_as<D>, encode_as<D>, read_as<D>, release_as<D>};
}

// The format object of every description in a family's list of types (see tlv_types.h):
// declared in the family's header, defined in its compile unit.
#define CORVEX_DECLARE_FORMAT(family, code, description) extern const TlvFormat k##description;
#define CORVEX_DEFINE_FORMAT(family, code, description) \
    constinit const TlvFormat k##description = format_of<description>();

}  // namespace corvex
