/*
 * Gathers one JSON line per message and switches, once the plain text passes its limit, to blocks
 * of compressed lines. start_packing() replays the lines already held through add(), so early and
 * late messages are cut into blocks alike. In packed form `block_` holds the open block and
 * `lines_` the closed ones; finish() must come last, as it closes a part-filled block and empties
 * `lines_`.
 */
#include "report_fields.h"

#include <zlib.h>

#include <vector>

namespace corvex::tool {

void append_base64(std::string &out, std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t at = 0;
    for (; bytes.size() - at >= 3; at += 3) {
        const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[at])} << 16 |
                           uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 8 |
                           static_cast<uint8_t>(bytes[at + 2]);
        out += kDigits[v >> 18];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += kDigits[v & 63];
    }
    const size_t rest = bytes.size() - at;
    if (rest == 0) return;
    // One byte left gives two digits and "==", two give three digits and "=": "M" becomes "TQ==",
    // "Ma" becomes "TWE=".
    uint32_t v = uint32_t{static_cast<uint8_t>(bytes[at])} << 16;
    if (rest == 2) v |= uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 8;
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += rest == 2 ? kDigits[v >> 6 & 63] : '=';
    out += '=';
}

bool append_packed(std::string &out, std::string_view text) {
    // compress2 takes `size` as the room available and sets it to the length written.
    uLongf size = compressBound(text.size());
    std::vector<Bytef> packed(size);
    // The same level everywhere, so that the same capture gives the same page.
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef *>(text.data()), text.size(),
                  6) != Z_OK) {
        return false;
    }
    append_base64(out, {reinterpret_cast<const char *>(packed.data()), size});
    return true;
}

void FieldBlocks::add(std::string_view json) {
    if (!packed_) {
        lines_ += json;
        lines_ += '\n';
        ++messages_;
        if (lines_.size() > kPlainFieldsSize) start_packing();
        return;
    }
    if (!block_.empty()) block_ += '\n';
    block_ += json;
    if (++messages_ % kMessagesPerBlock == 0) close_block();
}

void FieldBlocks::close_block() {
    failed_ = !append_packed(lines_, block_) || failed_;
    lines_ += '\n';
    block_.clear();
}

void FieldBlocks::start_packing() {
    const std::string plain = std::move(lines_);
    lines_.clear();
    messages_ = 0;
    // Must be set before the replay, or add() would store the lines as plain text again.
    packed_ = true;
    // A JSON line holds no line break of its own.
    for (size_t at = 0; at < plain.size();) {
        const size_t end = plain.find('\n', at);
        add(std::string_view(plain).substr(at, end - at));
        at = end + 1;
    }
}

bool FieldBlocks::finish(std::string &lines) {
    // After 600 messages in packed form two blocks are closed and the last 88 messages still wait
    // in `block_`.
    if (packed_ && messages_ % kMessagesPerBlock != 0) close_block();
    lines = std::move(lines_);
    lines_.clear();
    return !failed_;
}

}  // namespace corvex::tool
