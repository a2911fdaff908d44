#include "json_text.h"

#include <cstdint>
#include <vector>

#include "text_writers.h"

namespace corvex::tool {

// The JSON library's own escaping. A text that is not UTF-8 (a file's name, say) has each
// stray byte replaced by U+FFFD, so that the line stays valid JSON.
void append_json_string(std::string &out, std::string_view value) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(value.data());
    const uint8_t *const end = bytes + value.size();
    // The writer checks the UTF-8 as it copies the text in runs and fails where it is not:
    // a check of its own before it would go over every text twice, byte by byte. It writes
    // into a block kept for the purpose, since the string would first fill with zeros the
    // most the escapes could take, six times the text.
    thread_local std::vector<char> written;
    if (written.size() < text::json_string_bound(value.size())) {
        written.resize(text::json_string_bound(value.size()));
    }
    if (const char *last = text::put_json_string(written.data(), bytes, value.size())) {
        out.append(written.data(), static_cast<size_t>(last - written.data()));
        return;
    }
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
