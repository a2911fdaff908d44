// The tables of value names that the descriptions mark their fields with (see
// common/value_names.h). The number stays the field's value everywhere; a name only travels
// beside it, to be read by a person.
#pragma once

#include <array>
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

    // The name of an enumeration's value; empty when it has none. Most tables hold a few
    // values, which a scan finds sooner than halving would.
    std::string_view name_of(uint64_t value) const {
        if (count <= 8) {
            for (size_t i = 0; i < count; ++i) {
                if (value <= entries[i].high)
                    return value >= entries[i].low ? entries[i].name : otherwise;
            }
            return otherwise;
        }
        return found(value);
    }

  private:
    std::string_view found(uint64_t value) const;
};

// Every table by its mark; a mark that names no table has a table of Kind::none.
extern const std::array<ValueNames, 256> kValueNames;

inline const ValueNames &value_names(Names table) {
    return kValueNames[static_cast<uint8_t>(table)];
}

// The name of a media type ("IEEE 802.11ac (5 GHz)"), the one the printers show.
std::string_view media_name(uint16_t media_type);

// The band in which an interface of a media type works ("2.4 GHz"), as its name gives it
// in parentheses; empty for a medium that names none.
std::string_view media_band(uint16_t media_type);

}  // namespace corvex::json
