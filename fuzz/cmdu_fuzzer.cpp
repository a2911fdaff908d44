// Feeds arbitrary bytes to the CMDU layer: the first two bytes pick the CMDU type, the
// rest is a TLV stream. The bounded count decides how much of it is whole TLVs; those are
// assembled, validated under both profiles, and the built CMDU compared with itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "map2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const auto type = static_cast<uint16_t>(data[0] << 8 | data[1]);
    std::vector<uint8_t> stream(data + 2, data + size);

    const uint8_t whole = map_count_tlvs_safe(stream.data(), stream.size());
    std::vector<size_t> offsets;
    offsets.reserve(whole);
    size_t at = 0;
    for (uint8_t i = 0; i < whole; ++i) {
        offsets.push_back(at);
        at += 3 + (size_t{stream[at + 1]} << 8 | stream[at + 2]);
        if (at > stream.size()) std::abort();  // counted TLVs lie within the bound
    }
    // Only the counted TLVs, then End of message: what an unbounded walk may be given.
    stream.resize(at);
    stream.insert(stream.end(), {0x00, 0x00, 0x00});
    std::vector<uint8_t *> tlvs;
    tlvs.reserve(offsets.size());
    for (size_t offset : offsets) tlvs.push_back(&stream[offset]);

    cmdu_stream listed{};
    listed.message_type = type;
    listed.nbr_tlv_streams = whole;
    listed.tlv_stream_list = tlvs.data();
    uint8_t profile = 0;
    uint8_t mode = 0;
    map_validate_cmdu_stream(&listed, 1, false);
    map_validate_cmdu_stream(&listed, 2, true);
    map_get_profile_mode_cmdu_stream(&listed, &profile, &mode);

    if (map_count_tlvs_in_stream(stream.data()) != whole) std::abort();
    cmdu_cstruct *cmdu = map_build_cmdu(type, 1, "fuzz0", nullptr, stream.data());
    if (cmdu != nullptr && !map_compare_cmdu_cstruct(cmdu, cmdu)) std::abort();
    map_free_cmdu(cmdu);
    return 0;
}
