// CMDU assembly from a TLV stream, TLV counting, release and comparison of CMDU records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

#include "map2.h"
#include "map_common.h"
#include "memory.h"
#include "report.h"

namespace corvex {
namespace {

constexpr const char *kBuild = "map_build_cmdu";
constexpr const char *kCount = "map_count_tlvs_in_stream";
constexpr const char *kCountSafe = "map_count_tlvs_safe";
constexpr const char *kStreamEmpty = "Stream is empty\n";

constexpr size_t kHeaderSize = 3;
constexpr size_t kMaxTlvs = 255;  // num_tlvs is one byte

struct TlvHeader {
    uint8_t type;
    uint16_t length;

    // Exact, where the 16-bit map_get_first_tlv_length wraps for lengths near 65535.
    size_t size() const { return kHeaderSize + length; }
};

// The caller guarantees the 3 header bytes are readable.
TlvHeader header_at(uint8_t *tlv) {
    TlvHeader h{};
    uint8_t *cursor = tlv;
    _E1B(&cursor, &h.type);
    _E2B(&cursor, &h.length);
    return h;
}

// TLVs before the End-of-message TLV, tracing each one, the terminator included.
size_t count_to_end(uint8_t *stream) {
    if (stream == nullptr) {
        report(kCount, __LINE__, kStreamEmpty);
        return 0;
    }
    size_t count = 0;
    for (uint8_t *tlv = stream;; ++count) {
        const TlvHeader h = header_at(tlv);
        std::printf("tlv(0x%x), len(0x%x:%d)\n", h.type, h.length, h.length);
        if (h.type == TLV_TYPE_END_OF_MESSAGE) break;
        tlv += h.size();
    }
    return count;
}

uint8_t at_most_255(size_t count) {
    return static_cast<uint8_t>(count < kMaxTlvs ? count : kMaxTlvs);
}

void copy_interface_name(char (&field)[16], const char *rxif) {
    // The field is zero-filled, so whatever is copied stays NUL-terminated.
    std::memcpy(field, rxif, strnlen(rxif, sizeof field - 1));
}

// Decodes num_tlvs TLVs into the record's array, leaving out those that do not decode.
void decode_tlvs(cmdu_cstruct &cmdu, uint8_t *stream) {
    uint8_t stored = 0;
    uint8_t *tlv = stream;
    for (size_t i = 0; i < cmdu.num_tlvs; ++i) {
        if (uint8_t *record = map_get_tlv_cstruct(tlv)) cmdu.tlvs[stored++] = record;
        tlv += header_at(tlv).size();
    }
    if (stored == cmdu.num_tlvs) return;
    reportf(kBuild, __LINE__, "Decoding failed for some of the tlv streams! |%d:%d|\n",
            cmdu.num_tlvs, stored);
    cmdu.num_tlvs = stored;
    if (stored == 0) {
        mem::release(cmdu.tlvs);
        cmdu.tlvs = nullptr;
    }
}

}  // namespace
}  // namespace corvex

namespace mem = corvex::mem;
using corvex::report;
using corvex::reportf;

extern "C" {

struct cmdu_cstruct *map_build_cmdu(uint16_t type, uint16_t mid, const char *rxif, uint8_t *srcmac,
                                    uint8_t *tlvs) {
    if (!map_validate_type(type)) {
        reportf(corvex::kBuild, __LINE__, "Not a valid map cmdu(0x%04x)\n", type);
        return nullptr;
    }
    auto *cmdu = static_cast<cmdu_cstruct *>(mem::alloc_zeroed(1, sizeof(cmdu_cstruct)));
    if (cmdu == nullptr) {
        report(corvex::kBuild, __LINE__, corvex::text::kOom);
        return nullptr;
    }
    cmdu->message_version = 0;
    cmdu->message_type = type;
    cmdu->message_id = mid;
    cmdu->relay_indicator = map_get_relay_bit(type) ? 1 : 0;
    if (rxif != nullptr) corvex::copy_interface_name(cmdu->intf_name, rxif);
    if (srcmac != nullptr) std::memcpy(cmdu->origin, srcmac, sizeof cmdu->origin);

    // Refused rather than cut short: a CMDU with TLVs missing would pass for a whole one.
    const size_t count = corvex::count_to_end(tlvs);
    if (count > corvex::kMaxTlvs) {
        reportf(corvex::kBuild, __LINE__, "Too many tlvs in stream(%zu)\n", count);
        mem::release(cmdu);
        return nullptr;
    }
    cmdu->num_tlvs = static_cast<uint8_t>(count);
    if (cmdu->num_tlvs == 0) return cmdu;

    cmdu->tlvs = static_cast<uint8_t **>(mem::alloc_zeroed(cmdu->num_tlvs, sizeof(uint8_t *)));
    if (cmdu->tlvs == nullptr) {
        mem::release(cmdu);
        report(corvex::kBuild, __LINE__, corvex::text::kOom);
        return nullptr;
    }
    corvex::decode_tlvs(*cmdu, tlvs);
    return cmdu;
}

uint8_t map_count_tlvs_in_stream(uint8_t *tlv_stream) {
    return corvex::at_most_255(corvex::count_to_end(tlv_stream));
}

uint8_t map_count_tlvs_safe(uint8_t *tlv_stream, size_t stream_len) {
    if (tlv_stream == nullptr || stream_len == 0) {
        report(corvex::kCountSafe, __LINE__, corvex::kStreamEmpty);
        return 0;
    }
    size_t parsed = 0;
    size_t count = 0;
    corvex::TlvHeader last{};
    // A fragment too short for a header is neither read nor counted.
    while (parsed < stream_len && stream_len - parsed >= corvex::kHeaderSize) {
        const corvex::TlvHeader h = corvex::header_at(tlv_stream + parsed);
        if (h.type == TLV_TYPE_END_OF_MESSAGE) break;
        parsed += h.size();
        ++count;
        last = h;
    }
    if (parsed > stream_len) {
        reportf(corvex::kCountSafe, __LINE__,
                "Last tlv(0x%x) length(%d) is more than stream len(%zd)\n", last.type, last.length,
                static_cast<ssize_t>(stream_len));
        --count;
    }
    return corvex::at_most_255(count);
}

void map_free_cmdu(struct cmdu_cstruct *c) {
    if (c == nullptr) return;
    for (size_t i = 0; i < c->num_tlvs; ++i) map_free_tlv_cstruct(c->tlvs[i]);
    if (c->num_tlvs != 0) mem::release(c->tlvs);
    mem::release(c);
}

void map_free_tlv_stream_list(uint8_t **packet_streams, uint8_t nbr_streams) {
    if (packet_streams == nullptr) return;
    for (size_t i = 0; i < nbr_streams; ++i) mem::release(packet_streams[i]);
    mem::release(packet_streams);
}

// Where the CMDU came from (interface, sender) is not part of the message.
bool map_compare_cmdu_cstruct(const struct cmdu_cstruct *memory_structure_1,
                              const struct cmdu_cstruct *memory_structure_2) {
    const cmdu_cstruct *a = memory_structure_1;
    const cmdu_cstruct *b = memory_structure_2;
    if (a == nullptr || b == nullptr) return false;
    if (a->num_tlvs != b->num_tlvs) return false;
    if (a == b) return true;
    if (a->message_version != b->message_version || a->message_type != b->message_type ||
        a->message_id != b->message_id || a->relay_indicator != b->relay_indicator) {
        return false;
    }
    for (size_t i = 0; i < a->num_tlvs; ++i) {
        if (!map_compare_tlv_cstructs(a->tlvs[i], b->tlvs[i])) return false;
    }
    return true;
}

}  // extern "C"
