// Long lists in the text of a TLV's fields, shown by their first and last entries with a
// line saying how many were left out between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvex::tool {

// Lists of more entries than this are elided; as many are shown at each end as kShownAtEachEnd.
inline constexpr size_t kLongestListShownWhole = 12;
inline constexpr size_t kShownAtEachEnd = 5;

// Appends `fields` (lines as corvex_tlv_to_text writes them, each ending in a newline) with
// every list longer than kLongestListShownWhole elided in its middle, nested lists included.
void append_elided(std::string &out, std::string_view fields);

}  // namespace corvex::tool
