// The TLVs of a message as the analysis reads them: walked within the message's bytes, and
// decoded through the codec into its records, which are released when they go out of scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "map2.h"

namespace corvex::analysis {

// Calls each(type, tlv) for every whole TLV before End of message; `tlv` holds the header
// and the declared value, all within `bytes`. A last TLV cut short is left out.
template <class Each>
void for_each_tlv(std::span<const uint8_t> bytes, Each &&each) {
    size_t at = 0;
    while (bytes.size() - at >= 3 && bytes[at] != 0x00) {
        const size_t size = 3 + (size_t{bytes[at + 1]} << 8 | bytes[at + 2]);
        if (size > bytes.size() - at) break;
        each(bytes[at], bytes.subspan(at, size));
        at += size;
    }
}

struct RecordRelease {
    void operator()(void *record) const { map_free_tlv_cstruct(static_cast<uint8_t *>(record)); }
};

template <class Record>
using Decoded = std::unique_ptr<Record, RecordRelease>;

uint8_t *decode_record(std::span<const uint8_t> tlv);
// The same for a type beyond the core's, by the formats of the layers above.
uint8_t *decode_extended_record(std::span<const uint8_t> tlv);

struct ExtendedRelease {
    void operator()(void *record) const;
};
template <class Record>
using DecodedExtended = std::unique_ptr<Record, ExtendedRelease>;

// The record of a whole wire TLV, or null when the codec does not decode it. What the codec
// says about a TLV it refuses is dropped: a refused TLV teaches the analysis nothing.
template <class Record>
Decoded<Record> decode(std::span<const uint8_t> tlv) {
    return Decoded<Record>(reinterpret_cast<Record *>(decode_record(tlv)));
}

template <class Record>
DecodedExtended<Record> decode_extended(std::span<const uint8_t> tlv) {
    return DecodedExtended<Record>(reinterpret_cast<Record *>(decode_extended_record(tlv)));
}

}  // namespace corvex::analysis
