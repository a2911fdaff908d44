// Feeds arbitrary bytes to the CMDU layer. Bytes 0 and 1 are the CMDU type, byte 2 says how
// many more times the TLVs are repeated (so that streams of more than 255 TLVs come about)
// and byte 3 picks which allocation of a build fails; the rest is a TLV stream, of which
// the whole TLVs before any End-of-message TLV are taken, then ended with one.
//
// Checked on every input:
// - both counts agree with the TLVs taken, up to their limit of 255;
// - detection agrees with validation: profile 1 when the stream validates for profile 1,
//   else profile 2 when it validates for profile 2; for the WSC CMDU the form that
//   validates, the controller's before the agent's;
// - a build holds exactly the records of the TLVs that decode alone, in stream order, under
//   the header it was given; it is refused for an unknown type and above 255 TLVs;
// - two builds of one stream compare equal exactly when all their records encode, and a
//   different message identifier makes them differ;
// - a build whose chosen allocation fails is null when that was the CMDU record or its
//   array, and otherwise lacks at most the one record whose decoding failed;
// - nothing is left allocated.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "harness.h"
#include "map2.h"
#include "test_memory.h"

using corvex::fuzz::Bytes;
using corvex::fuzz::encoding;
using corvex::fuzz::wire_size;
namespace testing = corvex::testing;

namespace {

constexpr size_t kMaxTlvs = 255;
constexpr uint16_t kMessageId = 0x1234;
constexpr uint8_t kNone = 0xFF;
// Repeats stop a little above what a CMDU can hold, and at a size that keeps runs fast.
constexpr size_t kMaxRepeatedTlvs = 300;
constexpr size_t kMaxRepeatedBytes = size_t{1} << 16;

// The encodings of records in stream order; nothing for a record the encoder refuses.
using Records = std::vector<std::optional<Bytes>>;

// The whole TLVs at the start of a stream, before any End-of-message TLV.
std::vector<Bytes> whole_tlvs(const uint8_t *at, size_t size) {
    std::vector<Bytes> tlvs;
    while (size >= 3 && at[0] != TLV_TYPE_END_OF_MESSAGE && wire_size(at) <= size) {
        const size_t tlv_size = wire_size(at);
        tlvs.emplace_back(at, at + tlv_size);
        at += tlv_size;
        size -= tlv_size;
    }
    return tlvs;
}

size_t copies_of(uint8_t count_byte, const std::vector<Bytes> &tlvs) {
    if (tlvs.empty()) return 1;
    size_t bytes = 0;
    for (const Bytes &tlv : tlvs) bytes += tlv.size();
    const size_t limit = std::min(kMaxRepeatedTlvs / tlvs.size(), kMaxRepeatedBytes / bytes);
    return std::min<size_t>(1 + count_byte, std::max<size_t>(limit, 1));
}

struct Stream {
    Bytes bytes;                  // the TLVs, repeated, then End of message
    std::vector<size_t> offsets;  // where each TLV starts
};

Stream repeated(const std::vector<Bytes> &tlvs, size_t copies) {
    Stream s;
    for (size_t copy = 0; copy < copies; ++copy) {
        for (const Bytes &tlv : tlvs) {
            s.offsets.push_back(s.bytes.size());
            s.bytes.insert(s.bytes.end(), tlv.begin(), tlv.end());
        }
    }
    s.bytes.insert(s.bytes.end(), {0x00, 0x00, 0x00});
    return s;
}

// What a build must hold: the records of the TLVs that decode alone, each decoded from a
// block of exactly its own bytes.
Records expected_records(const std::vector<Bytes> &tlvs, size_t copies) {
    Records once;
    for (const Bytes &tlv : tlvs) {
        if (uint8_t *record = corvex::fuzz::decoded(tlv)) {
            once.push_back(encoding(record));
            map_free_tlv_cstruct(record);
        }
    }
    Records all;
    for (size_t copy = 0; copy < copies; ++copy) all.insert(all.end(), once.begin(), once.end());
    return all;
}

Records records_of(const cmdu_cstruct &cmdu) {
    FUZZ_CHECK((cmdu.num_tlvs == 0) == (cmdu.tlvs == nullptr));
    Records records;
    for (size_t i = 0; i < cmdu.num_tlvs; ++i) records.push_back(encoding(cmdu.tlvs[i]));
    return records;
}

// got is want, or want with one element left out.
bool at_most_one_left_out(const Records &got, const Records &want) {
    if (got.size() != want.size() && got.size() + 1 != want.size()) return false;
    const size_t shift = want.size() - got.size();
    size_t i = 0;
    while (i < got.size() && got[i] == want[i]) ++i;
    for (; i < got.size(); ++i) {
        if (got[i] != want[i + shift]) return false;
    }
    return true;
}

// What validation answers, by profile - 1, for the agent's form of the WSC CMDU and for
// the controller's; every other CMDU has one form, whichever the caller names.
struct Verdicts {
    bool agent[2];
    bool controller[2];
};

struct Detection {
    bool found;
    uint8_t profile;
    uint8_t mode;

    bool operator==(const Detection &) const = default;
};

size_t count_of(const cmdu_stream &p, uint8_t tlv_type) {
    return std::count_if(p.tlv_stream_list, p.tlv_stream_list + p.nbr_tlv_streams,
                         [&](const uint8_t *tlv) { return tlv[0] == tlv_type; });
}

Detection expected_detection(const cmdu_stream &p, const Verdicts &v) {
    if (p.message_type != CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        FUZZ_CHECK(v.controller[0] == v.agent[0] && v.controller[1] == v.agent[1]);
        if (v.agent[0]) return {true, 1, kNone};
        if (v.agent[1]) return {true, 2, kNone};
        return {false, kNone, kNone};
    }
    // Each profile-2 form is its profile-1 form with more TLVs.
    FUZZ_CHECK(v.agent[0] || !v.agent[1]);
    FUZZ_CHECK(v.controller[0] || !v.controller[1]);
    if (v.controller[0]) {
        // A controller's answer shows profile 2 only by carrying one of its settings.
        const bool settings = count_of(p, MAP_TLV_DEFAULT_8021Q_SETTINGS) != 0 ||
                              count_of(p, MAP_TLV_TRAFFIC_SEPARATION_POLICY) != 0;
        return {true, static_cast<uint8_t>(v.controller[1] && settings ? 2 : 1), 1};
    }
    if (v.agent[0]) return {true, static_cast<uint8_t>(v.agent[1] ? 2 : 1), 0};
    // In neither form, the WSC CMDU meets its empty lists only without any TLV.
    if (p.nbr_tlv_streams == 0) return {true, 1, kNone};
    return {false, kNone, kNone};
}

void check_validation(uint16_t type, uint8_t *stream, const std::vector<size_t> &offsets) {
    std::vector<uint8_t *> listed;
    listed.reserve(offsets.size());
    for (size_t offset : offsets) listed.push_back(stream + offset);
    cmdu_stream p{};
    p.message_type = type;
    p.nbr_tlv_streams = static_cast<uint8_t>(listed.size());
    p.tlv_stream_list = listed.data();

    Verdicts v{};
    for (uint8_t profile = 1; profile <= 2; ++profile) {
        v.agent[profile - 1] = map_validate_cmdu_stream(&p, profile, false);
        v.controller[profile - 1] = map_validate_cmdu_stream(&p, profile, true);
    }
    Detection found{};
    found.found = map_get_profile_mode_cmdu_stream(&p, &found.profile, &found.mode);
    FUZZ_CHECK(found == expected_detection(p, v));
    FUZZ_CHECK(map_get_profile_mode_cmdu_stream(&p, nullptr, nullptr) == found.found);
}

// Two builds that differ only in where the CMDU was received, compared with each other.
void check_comparison(uint16_t type, uint8_t *stream, const cmdu_cstruct &first,
                      const Records &want) {
    cmdu_cstruct *second = map_build_cmdu(type, kMessageId, "another-interface", nullptr, stream);
    FUZZ_CHECK(second != nullptr);
    const bool all_encode = std::all_of(want.begin(), want.end(), [](auto &r) { return !!r; });
    FUZZ_CHECK(map_compare_cmdu_cstruct(&first, second) == all_encode);
    FUZZ_CHECK(map_compare_cmdu_cstruct(second, &first) == all_encode);
    cmdu_cstruct renumbered = *second;
    renumbered.message_id ^= 1;
    FUZZ_CHECK(!map_compare_cmdu_cstruct(&first, &renumbered));
    map_free_cmdu(second);
}

void check_failed_build(uint16_t type, uint8_t *stream, size_t failing, size_t tlvs,
                        const Records &want) {
    testing::fail_allocation(failing);
    cmdu_cstruct *cmdu = map_build_cmdu(type, kMessageId, "fuzz0", nullptr, stream);
    testing::fail_allocation(0);
    // The CMDU record comes first, then its array when there are TLVs; every later
    // allocation belongs to the decoding of one TLV.
    const size_t own = tlvs == 0 ? 1 : 2;
    if (failing <= own) {
        FUZZ_CHECK(cmdu == nullptr);
        return;
    }
    FUZZ_CHECK(cmdu != nullptr);
    FUZZ_CHECK(at_most_one_left_out(records_of(*cmdu), want));
    map_free_cmdu(cmdu);
}

void check_builds(uint16_t type, uint8_t *stream, size_t tlvs, const Records &want,
                  uint8_t selector) {
    uint8_t sender[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    testing::fail_allocation(0);
    cmdu_cstruct *cmdu = map_build_cmdu(type, kMessageId, "fuzz0", sender, stream);
    const size_t allocations = testing::allocations();
    if (!map_validate_type(type) || tlvs > kMaxTlvs) {
        FUZZ_CHECK(cmdu == nullptr);
        return;
    }
    FUZZ_CHECK(cmdu != nullptr);
    FUZZ_CHECK(cmdu->message_version == 0 && cmdu->message_type == type &&
               cmdu->message_id == kMessageId);
    FUZZ_CHECK(cmdu->relay_indicator == (map_get_relay_bit(type) ? 1 : 0));
    FUZZ_CHECK(records_of(*cmdu) == want);
    check_comparison(type, stream, *cmdu, want);
    check_failed_build(type, stream, 1 + selector % allocations, tlvs, want);
    map_free_cmdu(cmdu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const auto type = static_cast<uint16_t>(data[0] << 8 | data[1]);
    const Bytes given(data + 4, data + size);
    const std::vector<Bytes> tlvs = whole_tlvs(given.data(), given.size());
    const long live = testing::live_blocks();

    FUZZ_CHECK(map_count_tlvs_safe(corvex::fuzz::exact_copy(given).get(), given.size()) ==
               std::min(tlvs.size(), kMaxTlvs));

    const size_t copies = copies_of(data[2], tlvs);
    const size_t total = tlvs.size() * copies;
    const Stream s = repeated(tlvs, copies);
    const auto stream = corvex::fuzz::exact_copy(s.bytes);
    FUZZ_CHECK(map_count_tlvs_in_stream(stream.get()) == std::min(total, kMaxTlvs));
    if (total <= kMaxTlvs) check_validation(type, stream.get(), s.offsets);
    check_builds(type, stream.get(), total, expected_records(tlvs, copies), data[3]);
    FUZZ_CHECK(testing::live_blocks() == live);
    return 0;
}
