/*
 * Maps a type byte to the functions that handle it and runs them on whole TLVs and records. Both
 * carry their type in their first byte, so decoding, encoding and freeing each begin with the same
 * lookup, which prefers the core's format to the extended one.
 */
#include "json/formats.h"

#include <array>

#include "extended/lookup.h"
#include "map2.h"
#include "memory.h"
#include "tlv_lookup.h"
#include "tlv_types.h"

namespace corvex::json {

CORVEX_TLV_TYPES(CORVEX_DECLARE_JSON_FORMAT)

namespace {

// One slot for each value of a uint8_t, so a type indexes it unchecked; unlisted types stay null.
const std::array<const JsonFormat *, 256> kJsonFormats = [] {
    std::array<const JsonFormat *, 256> t{};
#define JSON_FORMAT(family, code, description) t[code] = &family::k##description;
    CORVEX_TLV_TYPES(JSON_FORMAT)
#undef JSON_FORMAT
    return t;
}();

}  // namespace

const TlvFormat *tlv_format_for(uint8_t type) {
    const TlvFormat *core = format_for(type);
    return core != nullptr ? core : extended::tlv_type(type).format;
}

const JsonFormat *json_format_for(uint8_t type) {
    const JsonFormat *core = kJsonFormats[type];
    return core != nullptr ? core : extended::tlv_type(type).json;
}

uint8_t *decode_tlv(const uint8_t *tlv) {
    const TlvFormat *format = tlv_format_for(tlv[0]);
    if (format == nullptr) return nullptr;
    // Big-endian: 01 2C gives 300.
    const auto length = static_cast<uint16_t>(tlv[1] << 8 | tlv[2]);
    // The decoders take a mutable pointer; they only read through it.
    return format->decode(tlv[0], length, const_cast<uint8_t *>(tlv) + 3);
}

uint8_t *encode_tlv(const uint8_t *record, uint16_t *len) {
    const TlvFormat *format = tlv_format_for(record[0]);
    return format == nullptr ? nullptr : format->encode(record, len);
}

void free_tlv(uint8_t *record) {
    if (record == nullptr) return;
    // The format's release reads the record, so it must run before the record itself is given
    // back.
    if (const TlvFormat *format = tlv_format_for(record[0])) format->release(record);
    mem::release(record);
}

}  // namespace corvex::json
