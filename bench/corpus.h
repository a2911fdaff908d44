// The messages the benchmarks run on: CMDUs shaped like those of a busy three-radio agent,
// each TLV filled in as a record and turned into wire bytes by the encoder, and TLVs of
// growing size for the scaling series.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map2.h"

namespace corvex::bench {

using Wire = std::vector<uint8_t>;

struct Cmdu {
    std::string name;
    uint16_t type = 0;
    bool controller = false;  // the WSC CMDU's form
    std::vector<Wire> tlvs;   // without the End-of-message TLV
    Wire stream;              // every TLV, then the End-of-message TLV

    // The raw stream as validation and detection see it; points into `tlvs`.
    std::vector<uint8_t *> listed;
    cmdu_stream as_stream();
};

// The CMDUs of the benchmarks; every one satisfies the rules of profile 2.
std::vector<Cmdu> realistic_cmdus();

// One TLV of `type` (0x84, 0xA7 or 0x09) with about `elements` entries in its largest list,
// bounded by what the 16-bit length can carry.
Wire scaled_tlv(uint8_t type, size_t elements);

// The largest element count scaled_tlv accepts for `type`.
size_t largest_scale(uint8_t type);

}  // namespace corvex::bench
