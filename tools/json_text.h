// Small pieces of JSON text written by hand, for output that must keep pace with a capture.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace corvex::tool {

// Appends `value` as a JSON string, quotes included.
void append_json_string(std::string &out, std::string_view value);

// ,"NAME": after the members before it, in one piece: the names are the tool's constants,
// whose length is known where they are written.
inline void append_json_key(std::string &out, std::string_view name) {
    const size_t at = out.size();
    out.resize(at + name.size() + 4);
    char *to = out.data() + at;
    to[0] = ',';
    to[1] = '"';
    std::memcpy(to + 2, name.data(), name.size());
    to[name.size() + 2] = '"';
    to[name.size() + 3] = ':';
}

}  // namespace corvex::tool
