// The fields of every message, as the page keeps them: the JSON lines of `corvex --json`,
// as they are while they are few; past kPlainFieldsSize in blocks of a fixed number of
// messages, each block compressed (zlib) and written in base64 on a line of its own. The
// page opens only the block of the message asked for, so a capture of a hundred thousand
// messages costs a few megabytes and no time at load, and a small one stays readable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvex::tool {

inline constexpr size_t kMessagesPerBlock = 256;
inline constexpr size_t kPlainFieldsSize = 1 << 20;

class FieldBlocks {
  public:
    // Takes the JSON object of the next message (no line break).
    void add(std::string_view json);
    // The lines, the last block closed; false when compression failed.
    bool finish(std::string &lines);
    size_t messages() const { return messages_; }
    // The lines are blocks rather than messages.
    bool packed() const { return packed_; }

  private:
    void close_block();
    // Packs the plain lines gathered so far, and from then on whatever comes.
    void start_packing();

    std::string block_;  // the JSON lines of the block being gathered
    std::string lines_;
    size_t messages_ = 0;
    bool packed_ = false;
    bool failed_ = false;
};

// Appends `bytes` in base64, padded.
void append_base64(std::string &out, std::string_view bytes);
// Appends `text` compressed (zlib) in base64; false when compression failed.
bool append_packed(std::string &out, std::string_view text);

}  // namespace corvex::tool
