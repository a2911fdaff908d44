// The C interface of libcorvex-json. Every entry point checks its buffers, drops whatever
// the codec reported before it, and hands back texts the caller frees with
// corvex_json_free.
#include "corvex/json.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "json/cmdu_json.h"
#include "json/document.h"
#include "json/formats.h"
#include "json/output.h"
#include "json/profile_report.h"
#include "json/tlv_json.h"
#include "json/type_names.h"
#include "map2.h"

// Gives an entry point its plain C name and default visibility, so that a C program can link to it
// even where the build hides symbols by default.
#define CORVEX_JSON_API extern "C" __attribute__((visibility("default")))

namespace {

using corvex::json::Output;
using corvex::json::TextBuffer;

// Copies `count` items into a malloc block that corvex_json_free can release. The copy is
// bytewise, so T must be trivially copyable.
template <class T>
T *copy_out(const T *data, size_t count) {
    // An empty result still asks for one byte, so null means only that memory ran out. The copy is
    // skipped for it, as an empty vector's data() may be null and memcpy does not allow that.
    auto *out = static_cast<T *>(std::malloc(count == 0 ? 1 : count * sizeof(T)));
    if (out != nullptr && count != 0) std::memcpy(out, data, count * sizeof(T));
    return out;
}

// The count includes the terminating zero that c_str() guarantees.
char *text_out(const std::string &text) {
    char *out = copy_out(text.c_str(), text.size() + 1);
    return out;
}

// What an entry point returns when it fails: null or false, whichever it returns.
struct Failure {
    // The target type is deduced from the return statement, so one `return failed(...)` serves
    // functions that return a char * as well as those that return bool.
    template <class T>
    operator T *() const {
        return nullptr;
    }
    operator bool() const { return false; }
};

// Sets *error: the one way every entry point fails.
Failure failed(char **error, const std::string &why) {
    // Whatever *error held is overwritten and not freed, so a call must set it at most once or the
    // first text leaks. A caller that passes no place for the text still gets the failing result.
    if (error != nullptr) *error = text_out(why);
    return {};
}

// Run on success, so that the caller never finds a stale pointer in *error and frees it.
void no_error(char **error) {
    if (error != nullptr) *error = nullptr;
}

// A field's line is a few times the bytes it shows; beyond a TLV's largest size the
// buffer grows as it needs. The writers ask for room for their longest line, about 100
// bytes for a named value, so that a small TLV's block of less than 512 grew for half
// of the TLVs; a block of that size costs the allocator no more than a smaller one.
size_t expected_text_size(size_t wire_size) {
    // The cap 0x10002 is 65538, a 3-byte TLV header and the largest 16-bit length, 65535. A TLV of
    // 20 bytes starts with 512 + 160 = 672 bytes of room.
    return 512 + 8 * std::min<size_t>(wire_size, 0x10002);
}

// What an Output wrote, handed to the caller as it lies.
char *handed_out(TextBuffer &out, char **error) {
    char *text = out.release();
    // A null from release() is taken as a text that could not be completed for want of memory.
    // This is the only place where that is noticed, so the writers' results are not checked one by
    // one.
    if (text == nullptr) return failed(error, "out of memory");
    no_error(error);
    return text;
}

// Shared by the JSON and the text entry points, which differ only in style and indent.
char *tlv_shown(const uint8_t *tlv, size_t size, Output::Style style, unsigned indent,
                char **error) {
    std::string why;
    // Must come first: the lines below read the length from bytes 1 and 2, and show_tlv gets no
    // size to check against.
    if (!corvex::json::whole_tlv(tlv, size, why)) return failed(error, why);
    TextBuffer out(expected_text_size(3 + static_cast<size_t>(tlv[1] << 8 | tlv[2])));
    Output output(out, style, indent);
    corvex::json::show_tlv(output, tlv);
    return handed_out(out, error);
}

// Only the header is required to be whole. A last TLV that runs past `size` does not fail the
// call; show_cmdu describes it in the output under "cut".
char *cmdu_shown(const uint8_t *cmdu, size_t size, Output::Style style, char **error) {
    if (cmdu == nullptr || size < corvex::json::kCmduHeaderSize) {
        return failed(error, "shorter than a 1905.1 message header (8 bytes)");
    }
    TextBuffer out(expected_text_size(size));
    Output output(out, style);
    corvex::json::show_cmdu(output, cmdu, size);
    return handed_out(out, error);
}

bool parsed(const char *json, size_t size, corvex::json::Json &document, char **error) {
    std::string why;
    // A null text fills `why`, which keeps parse() from being called with it; both failures then
    // leave by the same path.
    if (json == nullptr) why = "no JSON text";
    if (why.empty() && corvex::json::parse(json, size, document, why)) return true;
    failed(error, why);
    return false;
}

// The TLVs of a whole message for the profile checks, or false with *report set.
bool listed_tlvs(const uint8_t *cmdu, size_t size, std::vector<const uint8_t *> &tlvs,
                 char **report) {
    // The list holds pointers into `cmdu`, not copies, so the message must stay in place while the
    // checks run. A last TLV that is cut short is not in the list, and its description is dropped
    // here.
    if (cmdu == nullptr || size < corvex::json::kCmduHeaderSize) {
        failed(report, "shorter than a 1905.1 message header (8 bytes)\n");
        return false;
    }
    tlvs = corvex::json::message_tlvs(cmdu, size).tlvs;
    return true;
}

// Maps the C++ enumeration to the public one case by case, so the numeric values of the two need
// not agree. A value outside the enumerators comes out as CORVEX_RULES_NONE.
corvex_cmdu_rules c_rules(corvex::json::CmduRules rules) {
    switch (rules) {
        case corvex::json::CmduRules::profiles:
            return CORVEX_RULES_PROFILES;
        case corvex::json::CmduRules::ieee1905:
            return CORVEX_RULES_1905;
        case corvex::json::CmduRules::none:
            break;
    }
    return CORVEX_RULES_NONE;
}

// The type is big-endian in bytes 2 and 3 of the header: 0x80 0x01 gives 0x8001. Callers must have
// checked the header size before.
uint16_t message_type(const uint8_t *cmdu) {
    return static_cast<uint16_t>(cmdu[2] << 8 | cmdu[3]);
}

}  // namespace

// Releases texts, TLVs, frames and frame sizes alike, since they are all plain malloc blocks. Null
// is allowed, as it is for free().
CORVEX_JSON_API void corvex_json_free(void *block) {
    std::free(block);
}

CORVEX_JSON_API char *corvex_tlv_to_json(const uint8_t *tlv, size_t size, char **error) {
    return tlv_shown(tlv, size, Output::Style::json, 0, error);
}

CORVEX_JSON_API char *corvex_tlv_to_text(const uint8_t *tlv, size_t size, unsigned indent,
                                         char **error) {
    return tlv_shown(tlv, size, Output::Style::text, indent, error);
}

// Needs no error argument, because the explanation is itself the result: why the bytes are not a
// whole TLV, or else what explain_tlv finds. Null stands for nothing to explain.
CORVEX_JSON_API char *corvex_tlv_explain(const uint8_t *tlv, size_t size) {
    std::string why;
    if (!corvex::json::whole_tlv(tlv, size, why)) return text_out(why);
    why = corvex::json::explain_tlv(tlv);
    return why.empty() ? nullptr : text_out(why);
}

// The note belongs to the format it is read from, so the caller must not free it. Null means that
// the type has no JSON format or that its format has no note.
CORVEX_JSON_API const char *corvex_tlv_layout_note(uint8_t tlv_type) {
    const corvex::json::JsonFormat *format = corvex::json::json_format_for(tlv_type);
    return format != nullptr ? format->layout_note : nullptr;
}

// Decodes the TLV, encodes the record again and compares the result with the input. `reason` is
// set for every verdict but CORVEX_TLV_SAME, and `differs_at` is written only for
// CORVEX_TLV_DIFFERS.
CORVEX_JSON_API corvex_tlv_verdict corvex_tlv_check(const uint8_t *tlv, size_t size,
                                                    size_t *differs_at, char **reason) {
    if (reason != nullptr) *reason = nullptr;
    std::string why;
    if (!corvex::json::whole_tlv(tlv, size, why)) {
        failed(reason, why);
        return CORVEX_TLV_UNDECODABLE;
    }
    // Bytes after the TLV are not compared: `size` may be larger than the TLV, so its own length
    // field decides.
    const size_t tlv_size = 3 + static_cast<size_t>(tlv[1] << 8 | tlv[2]);
    uint8_t *record = corvex::json::decode_tlv(tlv);
    if (record == nullptr) {
        failed(reason, corvex::json::explain_tlv(tlv));
        return CORVEX_TLV_UNDECODABLE;
    }
    uint16_t encoded_size = 0;
    uint8_t *encoded = corvex::json::encode_tlv(record, &encoded_size);
    // The record is finished with once encoded, and freeing it here covers each of the returns
    // below.
    corvex::json::free_tlv(record);
    if (encoded == nullptr) {
        failed(reason, "the decoded record does not encode");
        return CORVEX_TLV_UNENCODABLE;
    }
    // Sizes are compared first, which keeps memcmp within both buffers.
    if (encoded_size == tlv_size && std::memcmp(encoded, tlv, tlv_size) == 0) {
        std::free(encoded);
        return CORVEX_TLV_SAME;
    }
    // Stops at the first unequal byte or at the end of the shorter one. If 10 bytes re-encode to 8
    // that match the first 8, the offset is 8.
    size_t at = 0;
    while (at < tlv_size && at < encoded_size && encoded[at] == tlv[at]) ++at;
    std::free(encoded);
    if (differs_at != nullptr) *differs_at = at;
    failed(reason, "re-encodes to other bytes from offset " + std::to_string(at));
    return CORVEX_TLV_DIFFERS;
}

CORVEX_JSON_API bool corvex_tlv_from_json(const char *json, size_t json_size, uint8_t **tlv,
                                          size_t *tlv_size, char **error) {
    // Checked before anything is written. From here on the outputs are null and 0 until the copy
    // succeeds, so a failed call leaves nothing to free but the error text.
    if (tlv == nullptr || tlv_size == nullptr) return failed(error, "no place for the result");
    *tlv = nullptr;
    *tlv_size = 0;
    corvex::json::Json document;
    if (!parsed(json, json_size, document, error)) return false;
    std::vector<uint8_t> wire;
    std::string why;
    // The empty path means that the TLV is the document itself; cmdu_from_json passes "tlvs[i]"
    // there instead.
    if (!corvex::json::tlv_from_json(document, "", wire, why)) return failed(error, why);
    *tlv = copy_out(wire.data(), wire.size());
    if (*tlv == nullptr) return failed(error, "out of memory");
    *tlv_size = wire.size();
    no_error(error);
    return true;
}

CORVEX_JSON_API char *corvex_cmdu_to_json(const uint8_t *cmdu, size_t size, char **error) {
    return cmdu_shown(cmdu, size, Output::Style::json, error);
}

CORVEX_JSON_API char *corvex_cmdu_to_text(const uint8_t *cmdu, size_t size, char **error) {
    return cmdu_shown(cmdu, size, Output::Style::text, error);
}

// True means that the message keeps the rules of `profile`, and *report is then null. Otherwise
// *report tells what is broken, or that the message is shorter than its header.
CORVEX_JSON_API bool corvex_cmdu_validate(const uint8_t *cmdu, size_t size, uint8_t profile,
                                          char **report) {
    if (report != nullptr) *report = nullptr;
    std::vector<const uint8_t *> tlvs;
    if (!listed_tlvs(cmdu, size, tlvs, report)) return false;
    std::string broken;
    if (corvex::json::check_profile(message_type(cmdu), tlvs, profile, broken)) return true;
    return failed(report, broken);
}

CORVEX_JSON_API corvex_cmdu_rules corvex_cmdu_rules_of(uint16_t message_type) {
    return c_rules(corvex::json::rules_of(message_type));
}

CORVEX_JSON_API bool corvex_cmdu_detect_profile(const uint8_t *cmdu, size_t size, uint8_t *profile,
                                                uint8_t *mode, char **report) {
    if (report != nullptr) *report = nullptr;
    // 0xFF is what the caller reads in both places when the message is too short to be examined,
    // since they are written whether or not a profile is found.
    uint8_t found_profile = 0xFF;
    uint8_t found_mode = 0xFF;
    std::vector<const uint8_t *> tlvs;
    bool found = listed_tlvs(cmdu, size, tlvs, report);
    std::string broken;
    found = found && corvex::json::detect_profile(message_type(cmdu), tlvs, found_profile,
                                                  found_mode, broken);
    if (profile != nullptr) *profile = found_profile;
    if (mode != nullptr) *mode = found_mode;
    // For a short message `broken` is empty and listed_tlvs has already set the report; setting it
    // again would leak that text.
    if (!found && !broken.empty()) failed(report, broken);
    return found;
}

// Returns the size of all the lines, whether or not they were copied. A result above `capacity`
// means that `lines` was left untouched, and the caller can repeat the call with a buffer of that
// size.
CORVEX_JSON_API size_t corvex_cmdu_judge(const uint8_t *cmdu, size_t size,
                                         corvex_cmdu_judgement *judgement, char *lines,
                                         size_t capacity) {
    // Kept from call to call, so that judging a message costs no allocation of its own.
    thread_local std::vector<const uint8_t *> tlvs;
    thread_local std::string words;
    corvex::json::Judgement j;
    if (cmdu == nullptr || size < corvex::json::kCmduHeaderSize) {
        constexpr std::string_view kShort = "shorter than a 1905.1 message header (8 bytes)\n";
        words.assign(kShort);
        // `ends` holds the offsets where the parts of `words` end. The line is 47 bytes, so they
        // become 47, 94 and 94: the line stands in each of the first two parts, and the third is
        // empty.
        j.ends[0] = words.size();
        words += kShort;
        j.ends[1] = j.ends[2] = words.size();
    } else {
        corvex::json::list_tlvs(cmdu, size, tlvs);
        corvex::json::judge(message_type(cmdu), tlvs, j, words);
    }
    if (judgement != nullptr) {
        judgement->rules = c_rules(j.rules);
        // The arrays of the public struct must be at least as long as those of Judgement, because
        // the copy takes its length from the source.
        std::copy(std::begin(j.kept), std::end(j.kept), judgement->kept);
        judgement->wsc_form = j.wsc_form;
        std::copy(std::begin(j.ends), std::end(j.ends), judgement->ends);
    }
    // The lines are counted, not ended by a zero byte.
    if (words.size() <= capacity) std::copy(words.begin(), words.end(), lines);
    return words.size();
}

// The frames come back to back in one block. The caller walks it with `frame_sizes`, which has
// `frame_count` entries, and frees both blocks.
CORVEX_JSON_API bool corvex_cmdu_from_json(const char *json, size_t json_size,
                                           size_t max_frame_size, uint8_t **frames,
                                           size_t **frame_sizes, size_t *frame_count,
                                           char **error) {
    if (frames == nullptr || frame_sizes == nullptr || frame_count == nullptr) {
        return failed(error, "no place for the result");
    }
    *frames = nullptr;
    *frame_sizes = nullptr;
    *frame_count = 0;
    corvex::json::Json document;
    if (!parsed(json, json_size, document, error)) return false;
    std::vector<uint8_t> bytes;
    std::vector<size_t> sizes;
    std::string why;
    if (!corvex::json::cmdu_from_json(document, max_frame_size, bytes, sizes, why)) {
        return failed(error, why);
    }
    *frames = copy_out(bytes.data(), bytes.size());
    *frame_sizes = copy_out(sizes.data(), sizes.size());
    // Either copy may have failed alone. Freeing both is right in each case, as free() ignores
    // null, and clearing the pointers keeps the caller from freeing them again.
    if (*frames == nullptr || *frame_sizes == nullptr) {
        std::free(*frames);
        std::free(*frame_sizes);
        *frames = nullptr;
        *frame_sizes = nullptr;
        return failed(error, "out of memory");
    }
    *frame_count = sizes.size();
    no_error(error);
    return true;
}

CORVEX_JSON_API const char *corvex_tlv_type_name(uint8_t type) {
    return corvex::json::tlv_name(type);
}

// The name is taken by its size and needs no terminating zero. The null tests come first because
// `*type` is bound to a reference in the last operand.
CORVEX_JSON_API bool corvex_tlv_type_from_name(const char *name, size_t size, uint8_t *type) {
    return name != nullptr && type != nullptr &&
           corvex::json::tlv_type_of(std::string_view(name, size), *type);
}

CORVEX_JSON_API const char *corvex_cmdu_type_name(uint16_t type) {
    return corvex::json::message_name(type);
}

CORVEX_JSON_API bool corvex_cmdu_type_from_name(const char *name, size_t size, uint16_t *type) {
    return name != nullptr && type != nullptr &&
           corvex::json::message_type_of(std::string_view(name, size), *type);
}
