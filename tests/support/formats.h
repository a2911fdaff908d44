// Every TLV format the library implements, with what the generic tests need to know of it:
// its code, its policy and a generator of random records driven by its own description.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <type_traits>
#include <vector>

#include "extended/tlv_types.h"
#include "generator.h"
#include "map2.h"
#include "memory.h"
#include "tlv_format.h"
#include "tlv_types.h"

namespace corvex::testing {

struct FormatCase {
    const char *name;
    uint8_t type;
    const Policy *policy;
    // A new record with random contents; release it with RecordRelease.
    uint8_t *(*generate)(std::mt19937 &rng);
    // Some lists report a text of their own when their array cannot be allocated, in
    // place of the policy's; the format's own tests pin those.
    bool lists_have_own_texts = false;
    bool extended = false;  // a type beyond the core's, which only the layers above it know
};

inline void PrintTo(const FormatCase &format, std::ostream *out) {
    *out << format.name;
}

template <uint8_t Type, class D>
FormatCase format_case(const char *name, bool lists_have_own_texts = false, bool extended = false) {
    return {name,
            Type,
            &D::policy,
            [](std::mt19937 &rng) {
                using R = typename D::Record;
                auto *record = static_cast<R *>(mem::alloc_zeroed(1, sizeof(R)));
                Generator generator(rng);
                D::walk(generator, *record);
                record->tlv_type = Type;
                return reinterpret_cast<uint8_t *>(record);
            },
            lists_have_own_texts,
            extended};
}

// The CAC completion report's lists report texts of their own.
#define CORVEX_FORMAT_CASE(family, code, description) \
    format_case<code, family::description>(           \
        #code, std::is_same_v<family::description, cac::CompletionReport>),

inline const std::vector<FormatCase> &implemented_formats() {
    static const std::vector<FormatCase> cases = {CORVEX_TLV_TYPES(CORVEX_FORMAT_CASE)};
#undef CORVEX_FORMAT_CASE
    return cases;
}

inline const std::vector<FormatCase> &extended_formats() {
#define CORVEX_FORMAT_CASE(family, code, description) \
    format_case<code, family::description>(#code, false, true),
    static const std::vector<FormatCase> cases = {CORVEX_EXTENDED_TLV_TYPES(CORVEX_FORMAT_CASE)};
#undef CORVEX_FORMAT_CASE
    return cases;
}

}  // namespace corvex::testing
