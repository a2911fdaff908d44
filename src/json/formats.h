// What the text and JSON layer knows of one TLV format: the two more walks that its single
// description yields.
#pragma once

#include "json/json_reader.h"
#include "json/printer.h"
#include "tlv_format.h"

namespace corvex::json {

struct JsonFormat {
    void (*print)(Printer &, const void *record);
    bool (*read)(JsonReader &, void *record);
    // What a peer that follows the published layout should know of this one, when it
    // differs from it; null for most formats.
    const char *layout_note;
};

// A description may carry `static constexpr const char *layout_note`.
template <class D>
constexpr const char *layout_note_of() {
    if constexpr (requires { D::layout_note; }) {
        return D::layout_note;
    } else {
        return nullptr;
    }
}

template <class D>
constexpr JsonFormat json_format_of() {
    using R = typename D::Record;
    return {
        [](Printer &w, const void *r) { D::walk(w, *static_cast<const R *>(r)); },
        [](JsonReader &w, void *r) { return D::walk(w, *static_cast<R *>(r)); },
        layout_note_of<D>(),
    };
}

// The formats of a type that the core or the set beyond it knows (the core's first), or
// null; silent. Names are looked up in json/type_names.h.
const TlvFormat *tlv_format_for(uint8_t type);
const JsonFormat *json_format_for(uint8_t type);

// A whole TLV decoded by its type's format: a record, or null (for a type neither set
// knows too); the codec's diagnostics are dropped.
uint8_t *decode_tlv(const uint8_t *tlv);
// The wire TLV of a record, or null with *len untouched.
uint8_t *encode_tlv(const uint8_t *record, uint16_t *len);
void free_tlv(uint8_t *record);

}  // namespace corvex::json

// The JSON format object of every description, by family (see tlv_types.h).
#define CORVEX_DECLARE_JSON_FORMAT(family, code, description) \
    namespace family {                                        \
    extern const JsonFormat k##description;                   \
    }
#define CORVEX_DEFINE_JSON_FORMAT(family, code, description)                                     \
    namespace family {                                                                           \
    constinit const JsonFormat k##description = json_format_of<::corvex::family::description>(); \
    }
