// Feeds arbitrary text to the JSON reader's two entry points and checks the answers, not
// only survival:
// - the C contract: on success a result and no error, on failure no result and an error
//   text of bounded size, whatever the input;
// - a TLV it builds is a whole TLV, and its JSON reads back to the same bytes (for bytes
//   that re-encode to others, to bytes that then stay the same);
// - a message it builds is cut into frames that fit the frame size, numbered in order, the
//   last one flagged and ending with End of message; the message they make shows as JSON
//   that reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "corvex/json.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] __attribute__((noinline)) void wrong_answer(const char *what, int line) {
    std::fprintf(stderr, "wrong answer at line %d: %s\n", line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : wrong_answer(#condition, __LINE__))

// A refusal names a path of at most 32 levels and quotes a bounded prefix: never the input.
constexpr size_t kLongestError = 4096;

std::string taken(char *text) {
    std::string out = text != nullptr ? text : "";
    corvex_json_free(text);
    return out;
}

void check_refusal(char *error) {
    FUZZ_CHECK(error != nullptr);
    const size_t size = std::strlen(error);
    FUZZ_CHECK(size > 0 && size <= kLongestError);
    corvex_json_free(error);
}

std::optional<Bytes> tlv_of(const std::string &json) {
    uint8_t *tlv = reinterpret_cast<uint8_t *>(1);
    size_t size = 1;
    char *error = reinterpret_cast<char *>(1);
    if (!corvex_tlv_from_json(json.data(), json.size(), &tlv, &size, &error)) {
        FUZZ_CHECK(tlv == nullptr && size == 0);
        check_refusal(error);
        return std::nullopt;
    }
    FUZZ_CHECK(tlv != nullptr && error == nullptr);
    FUZZ_CHECK(size >= 3 && size == 3 + (size_t{tlv[1]} << 8 | tlv[2]));
    Bytes out(tlv, tlv + size);
    corvex_json_free(tlv);
    return out;
}

std::string tlv_json(const Bytes &tlv) {
    char *error = nullptr;
    char *json = corvex_tlv_to_json(tlv.data(), tlv.size(), &error);
    FUZZ_CHECK(json != nullptr && error == nullptr);
    return taken(json);
}

struct Frames {
    std::vector<Bytes> frames;
};

std::optional<Frames> frames_of(const std::string &json, size_t max_frame_size) {
    uint8_t *bytes = reinterpret_cast<uint8_t *>(1);
    size_t *sizes = reinterpret_cast<size_t *>(1);
    size_t count = 1;
    char *error = reinterpret_cast<char *>(1);
    if (!corvex_cmdu_from_json(json.data(), json.size(), max_frame_size, &bytes, &sizes, &count,
                               &error)) {
        FUZZ_CHECK(bytes == nullptr && sizes == nullptr && count == 0);
        check_refusal(error);
        return std::nullopt;
    }
    FUZZ_CHECK(bytes != nullptr && sizes != nullptr && count >= 1 && error == nullptr);
    FUZZ_CHECK(count <= 256);
    Frames out;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        out.frames.emplace_back(bytes + at, bytes + at + sizes[i]);
        at += sizes[i];
    }
    corvex_json_free(bytes);
    corvex_json_free(sizes);
    return out;
}

// The frames of one message, checked, joined into the message they carry.
Bytes joined(const Frames &f, size_t max_frame_size) {
    const size_t limit = max_frame_size == 0 ? 1500 : max_frame_size;
    Bytes message(f.frames[0].begin(), f.frames[0].begin() + 8);
    for (size_t i = 0; i < f.frames.size(); ++i) {
        const Bytes &frame = f.frames[i];
        const bool last = i + 1 == f.frames.size();
        FUZZ_CHECK(frame.size() >= 11 && frame.size() <= limit);
        FUZZ_CHECK(std::equal(frame.begin(), frame.begin() + 6, message.begin()));
        FUZZ_CHECK(frame[6] == i);
        FUZZ_CHECK((frame[7] & 0x80) == (last ? 0x80 : 0));
        FUZZ_CHECK((frame[7] & 0x3F) == 0 && (frame[7] & 0x40) == (message[7] & 0x40));
        // Whole TLVs, End of message only at the very end.
        size_t at = 8;
        while (at < frame.size()) {
            FUZZ_CHECK(frame.size() - at >= 3);
            const size_t size = 3 + (size_t{frame[at + 1]} << 8 | frame[at + 2]);
            FUZZ_CHECK(size <= frame.size() - at);
            FUZZ_CHECK((frame[at] == 0) == (last && at + size == frame.size()));
            at += size;
        }
        FUZZ_CHECK(!last || frame.size() >= 11);
        message.insert(message.end(), frame.begin() + 8, frame.end());
    }
    message[6] = 0;
    message[7] = static_cast<uint8_t>(0x80 | (message[7] & 0x40));
    return message;
}

// A TLV's JSON reads back to its bytes; bytes that re-encode to others read back to bytes
// that then stay as they are.
void check_tlv_round_trip(const Bytes &tlv) {
    const std::optional<Bytes> again = tlv_of(tlv_json(tlv));
    const corvex_tlv_verdict v = corvex_tlv_check(tlv.data(), tlv.size(), nullptr, nullptr);
    if (v == CORVEX_TLV_UNENCODABLE) return;  // shown, but not a record that can be sent
    FUZZ_CHECK(again.has_value());
    if (v != CORVEX_TLV_DIFFERS) {
        FUZZ_CHECK(*again == tlv);
        return;
    }
    FUZZ_CHECK(tlv_of(tlv_json(*again)) == again);
}

void check_message_round_trip(const Bytes &message) {
    char *error = nullptr;
    const std::string json = taken(corvex_cmdu_to_json(message.data(), message.size(), &error));
    FUZZ_CHECK(error == nullptr);
    // A message of any size in one frame.
    const std::optional<Frames> again = frames_of(json, SIZE_MAX);
    bool as_it_came = true;
    for (size_t at = 8; message[at] != 0;) {
        const size_t size = 3 + (size_t{message[at + 1]} << 8 | message[at + 2]);
        const corvex_tlv_verdict v = corvex_tlv_check(message.data() + at, size, nullptr, nullptr);
        if (v == CORVEX_TLV_UNENCODABLE) return;
        as_it_came = as_it_came && (v == CORVEX_TLV_SAME || v == CORVEX_TLV_UNDECODABLE);
        at += size;
    }
    FUZZ_CHECK(again.has_value() && again->frames.size() == 1);
    if (as_it_came) FUZZ_CHECK(again->frames[0] == message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (const std::optional<Bytes> tlv = tlv_of(text)) check_tlv_round_trip(*tlv);
    // The default frame, and one small enough that most messages are cut, chosen by the
    // input so that both are reached.
    const size_t frame_size = size % 3 == 0 ? 64 : 0;
    if (const std::optional<Frames> f = frames_of(text, frame_size)) {
        check_message_round_trip(joined(*f, frame_size));
    }
    return 0;
}
