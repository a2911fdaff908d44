// Small pieces of JSON text written by hand, for output that must keep pace with a capture.
#pragma once

#include <string>
#include <string_view>

namespace corvex::tool {

// Appends `value` as a JSON string, quotes included.
void append_json_string(std::string &out, std::string_view value);

}  // namespace corvex::tool
