// What the codec core knows of one TLV format: its record size, its policy and the four
// walks that its single description yields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "map2.h"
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

struct TlvFormat {
    size_t record_size;
    Policy policy;
    bool (*read)(Reader &, void *record);
    bool (*size)(Sizer &, const void *record);
    bool (*write)(Writer &, const void *record);
    void (*release)(void *record);  // heap members only
};

// A description D provides `using Record = ...`, `static constexpr Policy policy` and
// `template <class W, class R> static bool walk(W &, R &)`, R being Record or const Record.
template <class D>
constexpr TlvFormat format_of() {
    using R = typename D::Record;
    // The core sets the common header of every record through these offsets.
    static_assert(offsetof(R, tlv_type) == offsetof(tlv_eom, tlv_type));
    static_assert(offsetof(R, tlv_len) == offsetof(tlv_eom, tlv_len));
    return {sizeof(R), D::policy,
            [](Reader & w, void *r)
                __attribute__((flatten)){return D::walk(w, *static_cast<R *>(r));
}
, [](Sizer &w, const void *r) { return D::walk(w, *static_cast<const R *>(r)); },
    [](Writer &w, const void *r) { return D::walk(w, *static_cast<const R *>(r)); }, [](void *r) {
        Releaser w;
        D::walk(w, *static_cast<R *>(r));
    },
};  // namespace corvex
}

// The format object of every description in a family's list of types (see tlv_types.h):
// declared in the family's header, defined in its compile unit.
#define CORVEX_DECLARE_FORMAT(family, code, description) extern const TlvFormat k##description;
#define CORVEX_DEFINE_FORMAT(family, code, description) \
    constinit const TlvFormat k##description = format_of<description>();

}  // namespace corvex
