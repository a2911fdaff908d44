// TLV codec core: the table of the supported types and the decoder, encoder, release,
// comparison and naming frames that dispatch through it.
#include <array>
#include <cstddef>
#include <cstring>

#include "tlv_lookup.h"
#include "map2.h"
#include "map_common.h"
#include "memory.h"
#include "report.h"
#include "tlv_format.h"
#include "tlv_types.h"

namespace corvex {
namespace {

// The largest value whose TLV, header included, still fits the 16-bit length out-parameter.
constexpr size_t kMaxValueLength = 0xFFFF - 3;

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

namespace {

bool length_accepted(const Policy &p, uint16_t length) {
    switch (p.rule) {
        case LengthRule::none:
            return true;
        case LengthRule::exact:
            return length == p.fixed;
        case LengthRule::non_empty:
            if (length != 0) return true;
            if (p.empty != nullptr) report(kDecoder, __LINE__, p.empty);
            return false;
        case LengthRule::stride:
            return length >= p.fixed && length >= p.minimum && (length - p.fixed) % p.stride == 0;
    }
    return false;
}

void set_header(uint8_t *record, uint8_t type, uint16_t length) {
    record[offsetof(tlv_eom, tlv_type)] = type;
    std::memcpy(record + offsetof(tlv_eom, tlv_len), &length, sizeof length);
}

// Either a whole record or null: a value that fails anywhere is released by the same walk
// that releases a finished record.
uint8_t *decode(const TlvFormat &format, uint8_t type, uint16_t length, uint8_t *value) {
    auto *record = static_cast<uint8_t *>(mem::alloc_zeroed(1, format.record_size));
    if (record == nullptr) {
        report(kDecoder, __LINE__, format.policy.record_oom);
        return nullptr;
    }
    if (!length_accepted(format.policy, length)) {
        mem::release(record);
        return nullptr;
    }
    set_header(record, type, length);
    Reader reader(value, length, format.policy.array_oom);
    if (!format.read(reader, record)) {
        if (const char *message = reader.failure_message()) report(kDecoder, __LINE__, message);
        format.release(record);
        mem::release(record);
        return nullptr;
    }
    return record;
}

// Measures first, so the buffer is allocated once at its exact size and a record that
// does not fit the 16-bit length is refused before anything is written.
uint8_t *encode(const TlvFormat &format, const uint8_t *record, uint16_t *len) {
    Sizer sizer;
    if (!format.size(sizer, record) || sizer.size() > kMaxValueLength) return nullptr;
    const auto value_length = static_cast<uint16_t>(sizer.size());
    const size_t total = size_t{value_length} + 3;
    auto *buffer = static_cast<uint8_t *>(mem::alloc(total));
    if (buffer == nullptr) {
        report(kEncoder, __LINE__, format.policy.encode_oom);
        return nullptr;
    }
    Writer writer(buffer, total);
    if (!(writer.header(record[0], value_length) && format.write(writer, record) &&
          writer.at_end())) {
        mem::release(buffer);
        return nullptr;
    }
    if (len != nullptr) *len = static_cast<uint16_t>(total);
    return buffer;
}

}  // namespace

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
    return corvex::decode(*format, type, length, cursor);
}

uint8_t *map_put_tlv_cstruct(uint8_t *memory_structure, uint16_t *len) {
    if (len != nullptr) *len = 0;
    if (memory_structure == nullptr) return nullptr;
    const corvex::TlvFormat *format = format_for(memory_structure[0]);
    if (format == nullptr) {
        corvex::reportf(corvex::kEncoder, __LINE__, "Unknown TLV|0x%02x|\n", memory_structure[0]);
        return nullptr;
    }
    return corvex::encode(*format, memory_structure, len);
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
