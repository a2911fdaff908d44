// A WSC frame shown attribute by attribute: type, name and value, each value as what it
// is (a message type by its name, a UUID, a MAC address, a text, flags by their names). The
// frame's bytes stay the truth: this is a view of them, which the JSON reader takes and
// ignores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "json/output.h"

namespace corvex::json {

// The key of the view. In text it takes the place of the frame's bytes; in JSON it comes
// beside them.
inline constexpr const char kWscAttributes[] = "wsc_attributes";

// The name of a WSC attribute type, or null for one this view does not know.
const char *wsc_attribute_name(uint16_t type);

// Writes the view of `frame` under `kWscAttributes`: one entry for each whole attribute, in
// the order of the frame; where an attribute's header or value runs past the frame's end,
// a last entry holds the rest of the frame as bytes and says why. Reads nothing outside
// [frame, frame + size) whatever the frame holds.
void show_wsc_attributes(Output &out, const uint8_t *frame, size_t size);

}  // namespace corvex::json
