// The tables of value names that the descriptions mark their fields with (see
// common/value_names.h). The number stays the field's value everywhere; a name only travels
// beside it, to be read by a person.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/value_names.h"

namespace corvex::json {

// Values low..high (a single value when equal) go by `name`. For a bit set, low is the
// bit's position (bit 0 the least significant) and high is unused.
struct NamedValues {
    uint32_t low;
    uint32_t high;
    std::string_view name;
};

struct ValueNames {
    enum class Kind : uint8_t {
        none,    // the field's values have no names
        values,  // an enumeration: each value has one name, from ranges sorted by value
        bits,    // a bit set: each bit that is set has its own name
    };
    Kind kind = Kind::none;
    const NamedValues *entries = nullptr;
    size_t count = 0;
    // The name of a value that no range holds; empty for none (a value the table does not
    // know, rather than one the references leave unassigned).
    std::string_view otherwise;

    // The name of an enumeration's value; empty when it has none.
    std::string_view name_of(uint64_t value) const;
};

const ValueNames &value_names(Names table);

// The name of a media type ("IEEE 802.11ac (5 GHz)"), the one the printers show.
std::string_view media_name(uint16_t media_type);

// The band in which an interface of a media type works ("2.4 GHz"), as its name gives it
// in parentheses; empty for a medium that names none.
std::string_view media_band(uint16_t media_type);

}  // namespace corvex::json
