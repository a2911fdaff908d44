// Feeds arbitrary bytes to the TLV codec as one wire TLV, its declared length cut to the
// bytes present, in a heap block that ends exactly where its value does. A byte after the
// value, when the input has one, picks which allocation of a second decoding fails.
//
// Checked on every input:
// - a record that decodes carries the type and declared length of its wire TLV;
// - it encodes, unless its format refuses to send it, and then it equals nothing, itself
//   included;
// - its encoding decodes to a record that encodes to the same bytes, and the two records
//   compare equal both ways;
// - a decoding whose chosen allocation fails, and an encoding whose buffer cannot be had,
//   give null (and length 0);
// - releasing the members and then the bare record, or the whole record at once, leaves
//   nothing allocated, and neither does any failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "harness.h"
#include "map2.h"
#include "memory.h"
#include "test_memory.h"

using corvex::fuzz::Bytes;
using corvex::fuzz::decoded;
using corvex::fuzz::encoding;
namespace testing = corvex::testing;

namespace {

void check_header(const uint8_t *record, const Bytes &wire) {
    uint16_t length = 0;
    std::memcpy(&length, record + offsetof(tlv_eom, tlv_len), sizeof length);
    FUZZ_CHECK(record[0] == wire[0]);
    FUZZ_CHECK(length == wire.size() - 3);
}

void check_round_trip(uint8_t *record) {
    const std::optional<Bytes> first = encoding(record);
    if (!first) {
        FUZZ_CHECK(!map_compare_tlv_cstructs(record, record));
        return;
    }
    FUZZ_CHECK(map_compare_tlv_cstructs(record, record));
    uint8_t *again = decoded(*first);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(encoding(again) == first);
    FUZZ_CHECK(map_compare_tlv_cstructs(record, again));
    FUZZ_CHECK(map_compare_tlv_cstructs(again, record));
    map_free_tlv_cstruct(again);
}

void check_failed_decoding(const Bytes &wire, size_t failing) {
    testing::fail_allocation(failing);
    FUZZ_CHECK(decoded(wire) == nullptr);
    testing::fail_allocation(0);
}

void check_failed_encoding(uint8_t *record) {
    uint16_t length = 0xBEEF;
    testing::fail_allocation(1);
    FUZZ_CHECK(map_put_tlv_cstruct(record, &length) == nullptr);
    testing::fail_allocation(0);
    FUZZ_CHECK(length == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const size_t length = std::min(corvex::fuzz::wire_size(data), size) - 3;
    Bytes wire(data, data + 3 + length);
    wire[1] = static_cast<uint8_t>(length >> 8);
    wire[2] = static_cast<uint8_t>(length);
    const uint8_t selector = size > wire.size() ? data[wire.size()] : 0;
    const long live = testing::live_blocks();

    testing::fail_allocation(0);
    uint8_t *record = decoded(wire);
    const size_t allocations = testing::allocations();
    if (allocations != 0) check_failed_decoding(wire, 1 + selector % allocations);
    if (record != nullptr) {
        check_header(record, wire);
        check_round_trip(record);
        if (encoding(record)) check_failed_encoding(record);
        tlv_free_internal_members(record);
        corvex::mem::release(record);
    }
    FUZZ_CHECK(testing::live_blocks() == live);
    return 0;
}
