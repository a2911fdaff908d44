/*
 * Turns type numbers into labels for output, and what a user types back into type numbers. Labels
 * come from tables built at the first request and kept until the program ends, except for message
 * types outside the table's two ranges. When parsing, the first character decides: a digit means a
 * number, anything else is upper-cased and looked up as a name.
 */
#include "names.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "corvex/json.h"
#include "text_writers.h"

namespace corvex::tool {
namespace {

// Every TLV label, made once: each TLV shown asks for one.
const std::array<std::string, 256> &tlv_labels() {
    // The lambda runs at the first call only. tlv_label() returns references into this array, so
    // it has to stay static.
    static const auto labels = [] {
        std::array<std::string, 256> out;
        for (unsigned type = 0; type < out.size(); ++type) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", type);
            const char *name = corvex_tlv_type_name(static_cast<uint8_t>(type));
            out[type] = name == nullptr ? "unknown " + std::string(code)
                                        : std::string(name) + " (" + code + ")";
        }
        return out;
    }();
    return labels;
}

void append_new_message_label(std::string &out, uint16_t type) {
    // One digit for each four bits from the top: 0x8001 gives 8, 0, 0, 1. The closing '\0' is
    // needed because the array is appended as a C string.
    const char code[] = {'0',
                         'x',
                         text::kHexDigits[type >> 12],
                         text::kHexDigits[(type >> 8) & 0xF],
                         text::kHexDigits[(type >> 4) & 0xF],
                         text::kHexDigits[type & 0xF],
                         '\0'};
    if (const char *name = corvex_cmdu_type_name(type)) {
        out += name;
        out += " (";
        out += code;
        out += ')';
    } else {
        out += "unknown ";
        out += code;
    }
}

// Every message shown asks for its label. The types of both standards lie in 0x0000 to
// 0x00FF and 0x8000 to 0x80FF, whose 512 labels are made once; any other is made when asked.
constexpr size_t slot_of(uint16_t type) {
    // Bit 15 moves down to bit 8 and joins the low byte: 0x0001 takes slot 1 and 0x8001 slot
    // 0x101. Bits 8 to 14 are lost, so 0x0101 would also give slot 1; check in_slots() first.
    return static_cast<size_t>(((type >> 7) & 0x100) | (type & 0xFF));
}
constexpr bool in_slots(uint16_t type) {
    return (type & 0x7F00) == 0;
}

const std::array<std::string, 512> &message_labels() {
    static const auto labels = [] {
        std::array<std::string, 512> out;
        for (unsigned high : {0x0000U, 0x8000U}) {
            for (unsigned low = 0; low <= 0xFF; ++low) {
                const auto type = static_cast<uint16_t>(high | low);
                append_new_message_label(out[slot_of(type)], type);
            }
        }
        return out;
    }();
    return labels;
}

}  // namespace

const char *tlv_name(uint8_t type) {
    return corvex_tlv_type_name(type);
}

const char *message_name(uint16_t type) {
    return corvex_cmdu_type_name(type);
}

const std::string &tlv_label(uint8_t type) {
    return tlv_labels()[type];
}

void append_message_label(std::string &out, uint16_t type) {
    if (in_slots(type)) {
        out += message_labels()[slot_of(type)];
    } else {
        append_new_message_label(out, type);
    }
}

std::string message_label(uint16_t type) {
    std::string label;
    append_message_label(label, type);
    return label;
}

namespace {

// A code as a user writes it, decimal or 0x-hexadecimal, up to `largest`.
std::optional<unsigned long> code(const std::string &s, unsigned long largest) {
    char *end = nullptr;
    // Base 0 lets the prefix choose the base, and strtoul also takes the 0X that upper() makes of
    // 0x.
    const unsigned long value = std::strtoul(s.c_str(), &end, 0);
    // Anything after the number leaves `end` short of the terminator, so 12XY is refused. An
    // overflow yields ULONG_MAX, which is above both limits in use. An empty string would pass as
    // 0, but starts_with_digit() keeps it away.
    if (*end != '\0' || value > largest) return std::nullopt;
    return value;
}

// Also keeps out the leading blanks and signs that strtoul would accept.
bool starts_with_digit(const std::string &s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// Every type name is an upper-case constant, so a name in any case is found as that.
std::string upper(std::string_view text) {
    std::string s(text);
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<uint8_t> parse_tlv_type(std::string_view text) {
    const std::string s = upper(text);
    if (starts_with_digit(s)) {
        const auto number = code(s, 0xFF);
        if (!number) return std::nullopt;
        return static_cast<uint8_t>(*number);
    }
    uint8_t type = 0;
    if (!corvex_tlv_type_from_name(s.data(), s.size(), &type)) return std::nullopt;
    return type;
}

std::optional<uint16_t> parse_message_type(std::string_view text) {
    const std::string s = upper(text);
    if (starts_with_digit(s)) {
        const auto number = code(s, 0xFFFF);
        if (!number) return std::nullopt;
        return static_cast<uint16_t>(*number);
    }
    uint16_t type = 0;
    if (!corvex_cmdu_type_from_name(s.data(), s.size(), &type)) return std::nullopt;
    return type;
}

}  // namespace corvex::tool
