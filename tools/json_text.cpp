#include "json_text.h"

#include <cstdint>

#include "text_writers.h"

namespace corvex::tool {

// The JSON library's own escaping. A text that is not UTF-8 (a file's name, say) has each
// stray byte replaced by U+FFFD, so that the line stays valid JSON.
void append_json_string(std::string &out, std::string_view value) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(value.data());
    const uint8_t *const end = bytes + value.size();
    // The writer checks the UTF-8 as it copies the text in runs and writes nothing where it
    // fails: a check of its own before it would go over every text twice, byte by byte.
    const size_t before = out.size();
    text::append_json_string(out, bytes, value.size());
    if (out.size() != before) return;
    std::string repaired;
    for (const uint8_t *p = bytes; p < end;) {
        const size_t n = text::utf8_sequence(p, end);
        if (n == 0) {
            repaired += "\xEF\xBF\xBD";
            ++p;
        } else {
            repaired.append(reinterpret_cast<const char *>(p), n);
            p += n;
        }
    }
    text::append_json_string(out, reinterpret_cast<const uint8_t *>(repaired.data()),
                             repaired.size());
}

}  // namespace corvex::tool
