// TLV codec core: the table of the supported types and the decoder, encoder, release,
// comparison and naming frames that dispatch through it.
#include <array>
#include <cstddef>
#include <cstring>

#include "map2.h"
#include "map_common.h"
#include "memory.h"
#include "report.h"
#include "tlv_format.h"
#include "tlv_lookup.h"
#include "tlv_types.h"

namespace corvex {
namespace {

// Both members are null for a code that is not a supported type. (The tests check that
// every named type decodes: the addresses of the formats are not constants under every
// build, so the compiler cannot.)
struct TlvType {
    const char *name = nullptr;
    const TlvFormat *format = nullptr;
};

// Every supported type, by code. The name is spelled once, as the constant of map2.h.
constexpr std::array<TlvType, 256> kTlvTypes = [] {
    std::array<TlvType, 256> t{};
#define TLV(family, code, description) t[code] = TlvType{#code, &family::k##description};
    CORVEX_TLV_TYPES(TLV)
#undef TLV
    return t;
}();

}  // namespace

const TlvFormat *format_for(uint8_t type) {
    return kTlvTypes[type].format;
}

const char *tlv_type_name(uint8_t type) {
    return kTlvTypes[type].name;
}

void _free_tlv_cstruct(uint8_t *memory_structure, bool all) {
    if (memory_structure == nullptr) return;
    const TlvFormat *format = format_for(memory_structure[0]);
    if (format == nullptr) {
        reportf(kRelease, __LINE__, "Free not defined for |0x%02x|\n", memory_structure[0]);
        return;
    }
    format->release(memory_structure);
    if (all) mem::release(memory_structure);
}

}  // namespace corvex

using corvex::format_for;

extern "C" {

uint16_t map_get_first_tlv_length(uint8_t *tlv_stream) {
    if (tlv_stream == nullptr) return 0;
    uint8_t *cursor = tlv_stream + 1;
    uint16_t length = 0;
    _E2B(&cursor, &length);
    return static_cast<uint16_t>(length + 3);
}

uint8_t *map_get_tlv_cstruct(uint8_t *packet_stream) {
    if (packet_stream == nullptr) return nullptr;
    const uint8_t type = packet_stream[0];
    uint8_t *cursor = packet_stream + 1;
    uint16_t length = 0;
    _E2B(&cursor, &length);
    const corvex::TlvFormat *format = format_for(type);
    if (format == nullptr) {
        corvex::reportf(corvex::kDecoder, __LINE__, "Unknown TLV|0x%02x|\n", type);
        return nullptr;
    }
    return format->decode(type, length, cursor);
}

uint8_t *map_put_tlv_cstruct(uint8_t *memory_structure, uint16_t *len) {
    if (len != nullptr) *len = 0;
    if (memory_structure == nullptr) return nullptr;
    const corvex::TlvFormat *format = format_for(memory_structure[0]);
    if (format == nullptr) {
        corvex::reportf(corvex::kEncoder, __LINE__, "Unknown TLV|0x%02x|\n", memory_structure[0]);
        return nullptr;
    }
    return format->encode(memory_structure, len);
}

void map_free_tlv_cstruct(uint8_t *tlv) {
    corvex::_free_tlv_cstruct(tlv, true);
}

void tlv_free_internal_members(uint8_t *tlv) {
    corvex::_free_tlv_cstruct(tlv, false);
}

// Equal means: the same type and the same wire bytes. A record that cannot be encoded
// equals nothing, not even another record that cannot be encoded.
bool map_compare_tlv_cstructs(uint8_t *memory_structure_1, uint8_t *memory_structure_2) {
    if (memory_structure_1 == nullptr || memory_structure_2 == nullptr) return false;
    if (memory_structure_1[0] != memory_structure_2[0]) return false;
    uint16_t length_1 = 0;
    uint16_t length_2 = 0;
    uint8_t *wire_1 = map_put_tlv_cstruct(memory_structure_1, &length_1);
    uint8_t *wire_2 = map_put_tlv_cstruct(memory_structure_2, &length_2);
    const bool equal = wire_1 != nullptr && wire_2 != nullptr && length_1 == length_2 &&
                       std::memcmp(wire_1, wire_2, length_1) == 0;
    corvex::mem::release(wire_1);
    corvex::mem::release(wire_2);
    return equal;
}

char *map_stringify_tlv_type(uint8_t tlv_type) {
    // The names are string literals; the signature is older than const.
    if (const char *name = corvex::kTlvTypes[tlv_type].name) return const_cast<char *>(name);
    corvex::reportf(corvex::kNaming, __LINE__, "Unknown TLV type(0x%x)\n", tlv_type);
    return const_cast<char *>("UNKNOWN");
}

}  // extern "C"
