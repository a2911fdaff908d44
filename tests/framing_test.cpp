// The frame shared by every TLV type: primitives, framing, dispatch on the type byte,
// unsupported types, release, comparison and naming.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "map_common.h"
#include "test_memory.h"

namespace corvex::testing {
namespace {

// Both multi-byte fields hold 258 (0x0102) at different widths, so a read in the wrong byte order
// or of the wrong size shows up at once. The calls share one cursor, passed by address, so each
// starts where the last stopped: 2 + 4 + 1 bytes bring it to the end of the 7-byte buffer.
TEST(Primitives, MoveBigEndianValuesAndAdvanceTheCursorByTheirWidth) {
    uint8_t wire[] = {0x01, 0x02, 0x00, 0x00, 0x01, 0x02, 0xAA};
    uint8_t *cursor = wire;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint8_t u8 = 0;
    _E2B(&cursor, &u16);
    _E4B(&cursor, &u32);
    _E1B(&cursor, &u8);
    EXPECT_EQ(u16, 258);
    EXPECT_EQ(u32, 258U);
    EXPECT_EQ(u8, 0xAA);
    EXPECT_EQ(cursor, wire + sizeof wire);

    // The reverse direction takes its arguments the other way round, value first and cursor
    // second. Writing back the values just read must rebuild the same seven bytes, which ties the
    // two families of primitives together.
    uint8_t out[7] = {};
    cursor = out;
    _I2B(&u16, &cursor);
    _I4B(&u32, &cursor);
    _I1B(&u8, &cursor);
    EXPECT_EQ(cursor, out + sizeof out);
    EXPECT_EQ(Bytes(out, out + 7), Bytes(wire, wire + 7));
}

TEST(Primitives, ByteRunsCopyUnchangedAndZeroLengthMovesNothing) {
    uint8_t wire[] = {9, 8, 7};
    uint8_t memory[3] = {1, 1, 1};
    uint8_t *cursor = wire;
    // The buffers start with values unlike the source (1 here, 5 below), so a zero-length copy
    // that touched even one byte would be noticed.
    _EnB(&cursor, memory, 0);
    EXPECT_EQ(cursor, wire);
    EXPECT_EQ(memory[0], 1);
    _EnB(&cursor, memory, 3);
    EXPECT_EQ(cursor, wire + 3);
    EXPECT_EQ(Bytes(memory, memory + 3), (Bytes{9, 8, 7}));

    uint8_t out[3] = {5, 5, 5};
    cursor = out;
    _InB(memory, &cursor, 0);
    EXPECT_EQ(cursor, out);
    EXPECT_EQ(out[0], 5);
    _InB(memory, &cursor, 3);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{9, 8, 7}));
}

// The rule for both cursors is all or nothing: a move that needs more bytes than are left returns
// false and leaves the position alone, so a smaller move can still succeed. With 3 bytes, a 4-byte
// read is refused, a 2-byte read passes, a 2-byte run is refused with one byte left, and a single
// byte then reaches the end.
TEST(Cursors, RefuseAnyMoveThatCrossesTheirEnd) {
    uint8_t data[3] = {1, 2, 3};
    InCursor in(data, 3);
    uint32_t wide = 0;
    EXPECT_FALSE(in.get(wide));
    EXPECT_EQ(in.remaining(), 3U) << "a refused read moves nothing";
    uint16_t word = 0;
    EXPECT_TRUE(in.get(word));
    EXPECT_FALSE(in.get(data, 2));
    uint8_t byte = 0;
    EXPECT_TRUE(in.get(byte));
    EXPECT_TRUE(in.at_end());

    // The same sequence for writing: 4 bytes refused, 2 accepted, 2 refused, 1 accepted. The last
    // write lands exactly on the end, which shows that the refused ones used up no room.
    OutCursor out(data, 3);
    EXPECT_FALSE(out.put(uint32_t{1}));
    EXPECT_TRUE(out.put(uint16_t{0x0102}));
    EXPECT_FALSE(out.put(data, 2));
    EXPECT_TRUE(out.put(uint8_t{3}));
    EXPECT_TRUE(out.at_end());
}

// The result is the 16-bit length field plus 3 bytes of header, so 6 gives 9 even though an
// end-of-message TLV follows in the same buffer. Null gives 0, a size no real TLV of up to 65532
// value bytes can have.
TEST(Framing, FirstTlvLengthCountsTheHeaderIn16Bits) {
    Bytes al_mac = hex("01 0006 020000000001 000000");
    Bytes eom = hex("00 0000");
    Bytes longest = hex("11 FFFF");
    EXPECT_EQ(map_get_first_tlv_length(al_mac.data()), 9);
    EXPECT_EQ(map_get_first_tlv_length(eom.data()), 3);
    EXPECT_EQ(map_get_first_tlv_length(nullptr), 0);
    EXPECT_EQ(map_get_first_tlv_length(longest.data()), 2) << "65535 + 3 wraps in 16 bits";
    EXPECT_EQ(al_mac[0], 0x01) << "the stream is not modified";
}

TEST(Frame, NullArgumentsYieldNullWithoutAMessage) {
    // Starts at a value that is neither 0 nor a plausible result, so the check at the end proves
    // that the encoder writes the size even when it gets no record.
    uint16_t len = 77;
    EXPECT_EQ(stderr_of([&] {
                  EXPECT_EQ(map_get_tlv_cstruct(nullptr), nullptr);
                  EXPECT_EQ(map_put_tlv_cstruct(nullptr, &len), nullptr);
                  map_free_tlv_cstruct(nullptr);
                  tlv_free_internal_members(nullptr);
              }),
              "");
    EXPECT_EQ(len, 0);
}

// 0x02 and 0x05 lie between supported codes and 0xD1 just past the last one, so support is decided
// code by code, not by range. 0x02 is refused here although the JSON library's rules know it by
// name.
TEST(Frame, UnsupportedTypesAreRefusedByNameOfTheRoutine) {
    for (uint8_t type : {0x02, 0x05, 0xD1, 0xFF}) {
        uint8_t wire[] = {type, 0x00, 0x00};
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(map_get_tlv_cstruct(wire), nullptr); }),
                  "[map_get_tlv_cstruct:N]Unknown TLV|0x" + hex_byte(type) + "|\n");

        // Only the type byte matters, as the encoder reads it first to choose a layout. The size
        // starts at 1 so that the 0 expected afterwards must have been written by the failed call.
        uint8_t record[16] = {type};
        uint16_t len = 1;
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(map_put_tlv_cstruct(record, &len), nullptr); }),
                  "[map_put_tlv_cstruct:N]Unknown TLV|0x" + hex_byte(type) + "|\n");
        EXPECT_EQ(len, 0);
    }
}

TEST(Frame, ReleasingAnUnsupportedTypeReleasesNothing) {
    auto *record = static_cast<uint8_t *>(mem::alloc_zeroed(1, 16));
    record[0] = 0x05;
    // Taken after the record is allocated, so the record itself is part of the count. Had either
    // release call below freed it, the count would drop by one.
    const long live = live_blocks();
    EXPECT_EQ(stderr_of([&] { map_free_tlv_cstruct(record); }),
              "[_free_tlv_cstruct:N]Free not defined for |0x05|\n");
    EXPECT_EQ(stderr_of([&] { tlv_free_internal_members(record); }),
              "[_free_tlv_cstruct:N]Free not defined for |0x05|\n");
    EXPECT_EQ(live_blocks(), live) << "the record stays with the caller";
    // Neither call took ownership, so the test has to free the record itself, through the same
    // allocator that made it.
    mem::release(record);
}

// Releasing members frees what a record points to but not the record, which is why it may be used
// on one that lives on the stack. Releasing the whole record also frees its own block, so it needs
// one that came from the library's allocator.
TEST(Frame, ReleasingMembersOnlyLeavesTheRecordsOwnStorage) {
    tlv_al_mac on_stack{TLV_TYPE_AL_MAC_ADDRESS_TYPE, 6, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(stderr_of([&] { tlv_free_internal_members(reinterpret_cast<uint8_t *>(&on_stack)); }),
              "");
    EXPECT_EQ(on_stack.al_mac_address[5], 6);

    const long live = live_blocks();
    auto record = decode(hex("01 0006 010203040506"));
    ASSERT_NE(record, nullptr);
    // An AL MAC record keeps its address inline, so decoding it costs exactly one block and
    // dropping the handle must give that block back.
    EXPECT_EQ(live_blocks(), live + 1);
    record.reset();
    EXPECT_EQ(live_blocks(), live);
}

TEST(Frame, EncodingRefusesValuesThatDoNotFitThe16BitLength) {
    // t tuples holding m MAC addresses in all take 1 + t + 6m bytes: 47 tuples of 10914
    // addresses are the largest value that fits (65532), one more tuple does not.
    auto bridging = [](size_t tuples, size_t macs) {
        std::vector<tlv_device_bridge_cap_tuple> t(tuples);
        // One pool backs all the tuples, which merely point into it. Pool, tuples and record
        // belong to this function and must outlive the encode call; none of them is passed to a
        // release routine.
        std::vector<tlv_device_bridge_cap_mac> pool(macs);
        size_t left = macs;
        for (auto &tuple : t) {
            // The per-tuple count is one byte, so each tuple takes at most 255 addresses. For
            // 10914 addresses, 42 tuples are full, the next holds 204 and the remaining four of
            // the 47 are empty.
            tuple.bridging_tuple_macs_nr = static_cast<uint8_t>(std::min<size_t>(left, 255));
            tuple.bridging_tuple_macs = pool.data() + (macs - left);
            left -= tuple.bridging_tuple_macs_nr;
        }
        // Guards the helper's own input: more than 255 addresses per tuple would leave some
        // unplaced, and the sizes worked out above would no longer describe the record.
        EXPECT_EQ(left, 0U);
        tlv_device_bridge_cap record{};
        record.tlv_type = TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES;
        record.bridging_tuples_nr = static_cast<uint8_t>(tuples);
        record.bridging_tuples = t.data();
        std::optional<Bytes> wire;
        EXPECT_EQ(stderr_of([&] { wire = encode(&record); }), "");
        return wire;
    };
    // 1 + 47 + 6 * 10914 = 65532, and the 3 header bytes make 65535, the largest total a 16-bit
    // size can report.
    auto fits = bridging(47, 10914);
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->size(), 65535U);
    EXPECT_EQ(map_get_first_tlv_length(fits->data()), 65535);
    // The value is now 65533 bytes, which the length field alone could still express, but with the
    // header the total is 65536 and would wrap to 0. The limit therefore applies to the whole TLV.
    EXPECT_FALSE(bridging(48, 10914).has_value());
    // The value would take 1 + 255 + 390150 = 390406 bytes. Cut to 16 bits that is 62726, which
    // looks acceptable, so the size must be summed in a wider type before it is checked.
    EXPECT_FALSE(bridging(255, size_t{255} * 255).has_value());
}

// A count read from the wire has to be compared with the bytes left before it sizes an array;
// otherwise ten bytes of input could ask for room for 65535 clients.
TEST(Frame, CountsTheValueCannotHoldAreRejectedBeforeAllocating) {
    // One BSS announcing 65535 clients, in a value with one byte left for them.
    const Bytes wire = hex("84 000a 01 02aabbccdd01 ffff 00");
    fail_allocation(0);
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(wire), nullptr); }), "");
    // A third allocation would mean that the client array was requested before its count was
    // checked.
    EXPECT_EQ(allocations(), 2U) << "the record and the BSS array, not the client array";
}

// Independent of the library's own table: the 79 names callers expect.
const std::vector<std::pair<uint8_t, const char *>> kNames = {
    {0x00, "TLV_TYPE_END_OF_MESSAGE"},
    {0x01, "TLV_TYPE_AL_MAC_ADDRESS_TYPE"},
    {0x03, "TLV_TYPE_DEVICE_INFORMATION_TYPE"},
    {0x04, "TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES"},
    {0x06, "TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST"},
    {0x07, "TLV_TYPE_NEIGHBOR_DEVICE_LIST"},
    {0x09, "TLV_TYPE_TRANSMITTER_LINK_METRIC"},
    {0x0A, "TLV_TYPE_RECEIVER_LINK_METRIC"},
    {0x0D, "TLV_TYPE_SEARCHED_ROLE"},
    {0x0E, "TLV_TYPE_AUTOCONFIG_FREQ_BAND"},
    {0x0F, "TLV_TYPE_SUPPORTED_ROLE"},
    {0x10, "TLV_TYPE_SUPPORTED_FREQ_BAND"},
    {0x11, "TLV_TYPE_WSC"},
    {0x80, "MAP_TLV_SUPPORTED_SERVICE"},
    {0x81, "MAP_TLV_SEARCHED_SERVICE"},
    {0x82, "MAP_TLV_AP_RADIO_IDENTIFIER"},
    {0x83, "MAP_TLV_AP_OPERATIONAL_BSS"},
    {0x84, "MAP_TLV_ASSOCIATED_CLIENTS"},
    {0x85, "MAP_TLV_AP_RADIO_BASIC_CAPABILITIES"},
    {0x86, "MAP_TLV_AP_HT_CAPABILITIES"},
    {0x87, "MAP_TLV_AP_VHT_CAPABILITIES"},
    {0x88, "MAP_TLV_AP_HE_CAPABILITIES"},
    {0x89, "MAP_TLV_STEERING_POLICY"},
    {0x8A, "MAP_TLV_METRIC_REPORTING_POLICY"},
    {0x8B, "MAP_TLV_CHANNEL_PREFERENCE"},
    {0x8C, "MAP_TLV_RADIO_OPERATION_RESTRICTION"},
    {0x8D, "MAP_TLV_TRANSMIT_POWER_LIMIT"},
    {0x8E, "MAP_TLV_CHANNEL_SELECTION_RESPONSE"},
    {0x8F, "MAP_TLV_OPERATING_CHANNEL_REPORT"},
    {0x90, "MAP_TLV_CLIENT_INFO"},
    {0x91, "MAP_TLV_CLIENT_CAPABILITY_REPORT"},
    {0x92, "MAP_TLV_CLIENT_ASSOCIATION_EVENT"},
    {0x93, "MAP_TLV_AP_METRIC_QUERY"},
    {0x94, "MAP_TLV_AP_METRICS"},
    {0x95, "MAP_TLV_STA_MAC_ADDRESS"},
    {0x96, "MAP_TLV_ASSOCIATED_STA_LINK_METRICS"},
    {0x97, "MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY"},
    {0x98, "MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE"},
    {0x99, "MAP_TLV_BEACON_METRICS_QUERY"},
    {0x9A, "MAP_TLV_BEACON_METRICS_RESPONSE"},
    {0x9B, "MAP_TLV_STEERING_REQUEST"},
    {0x9C, "MAP_TLV_STEERING_BTM_REPORT"},
    {0x9D, "MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST"},
    {0x9E, "MAP_TLV_BACKHAUL_STEERING_REQUEST"},
    {0x9F, "MAP_TLV_BACKHAUL_STEERING_RESPONSE"},
    {0xA0, "MAP_TLV_HIGHER_LAYER_DATA"},
    {0xA1, "MAP_TLV_AP_CAPABILITY"},
    {0xA2, "MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS"},
    {0xA3, "MAP_TLV_ERROR_CODE"},
    {0xA4, "MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY"},
    {0xA5, "MAP_TLV_CHANNEL_SCAN_CAPABILITY"},
    {0xA6, "MAP_TLV_CHANNEL_SCAN_REQ"},
    {0xA7, "MAP_TLV_CHANNEL_SCAN_RES"},
    {0xA8, "MAP_TLV_TIMESTAMP"},
    {0xAD, "MAP_TLV_CAC_REQ"},
    {0xAE, "MAP_TLV_CAC_TERMINATION"},
    {0xAF, "MAP_TLV_CAC_COMPLETION_REPORT"},
    {0xB1, "MAP_TLV_CAC_STATUS_REPORT"},
    {0xB2, "MAP_TLV_CAC_CAPABILITY"},
    {0xB3, "MAP_TLV_MULTIAP_PROFILE"},
    {0xB4, "MAP_TLV_PROFILE2_AP_CAPABILITY"},
    {0xB5, "MAP_TLV_DEFAULT_8021Q_SETTINGS"},
    {0xB6, "MAP_TLV_TRAFFIC_SEPARATION_POLICY"},
    {0xBC, "MAP_TLV_PROFILE2_ERR_CODE"},
    {0xBE, "MAP_TLV_AP_RADIO_ADV_CAPABILITY"},
    {0xBF, "MAP_TLV_ASSOCIATION_STATUS_NOTIF"},
    {0xC0, "MAP_TLV_SOURCE_INFO"},
    {0xC1, "MAP_TLV_TUNNELED_MSG_TYPE"},
    {0xC2, "MAP_TLV_TUNNELED"},
    {0xC3, "MAP_TLV_PROFILE2_STEERING_REQ"},
    {0xC4, "MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY"},
    {0xC5, "MAP_TLV_METRIC_COLLECTION_INTERVAL"},
    {0xC6, "MAP_TLV_RADIO_METRICS"},
    {0xC7, "MAP_TLV_AP_EXTENDED_METRICS"},
    {0xC8, "MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS"},
    {0xC9, "MAP_TLV_STATUS_CODE"},
    {0xCA, "MAP_TLV_REASON_CODE"},
    {0xCB, "MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY"},
    {0xD0, "MAP_TLV_BACKHAUL_BSS_CONFIG"},
};

TEST(Naming, NamesEverySupportedTypeAndNothingElse) {
    ASSERT_EQ(kNames.size(), 79U);
    // Holds int, as does the loop counter below: an 8-bit counter could never reach 256 and the
    // loop would not end.
    std::set<int> supported;
    for (auto [code, name] : kNames) {
        supported.insert(code);
        // The copies are needed because C++17 does not let a lambda capture structured bindings
        // directly.
        EXPECT_EQ(stderr_of([&, code = code, name = name] {
                      EXPECT_STREQ(map_stringify_tlv_type(code), name);
                  }),
                  "");
    }
    for (int code = 0; code < 256; ++code) {
        if (supported.count(code) != 0) continue;
        char expected[64];
        // This message prints the code without padding, so 0x02 appears as 0x2, unlike the
        // two-digit form in the encode and decode messages.
        std::snprintf(expected, sizeof expected,
                      "[map_stringify_tlv_type:N]Unknown TLV type(0x%x)\n",
                      static_cast<unsigned>(code));
        EXPECT_EQ(stderr_of([&] {
                      EXPECT_STREQ(map_stringify_tlv_type(static_cast<uint8_t>(code)), "UNKNOWN");
                  }),
                  expected);
    }
}

// Equality follows from the encoded bytes, so a field that is never sent, such as the stored
// length, cannot make two records differ. Null on either side compares unequal to a real record.
TEST(Comparison, IsEqualityOfTheWireForm) {
    tlv_al_mac a{TLV_TYPE_AL_MAC_ADDRESS_TYPE, 6, {1, 2, 3, 4, 5, 6}};
    tlv_al_mac b = a;
    b.tlv_len = 999;  // not on the wire
    auto *pa = reinterpret_cast<uint8_t *>(&a);
    auto *pb = reinterpret_cast<uint8_t *>(&b);
    EXPECT_TRUE(map_compare_tlv_cstructs(pa, pa));
    EXPECT_TRUE(map_compare_tlv_cstructs(pa, pb));
    b.al_mac_address[5] = 7;
    EXPECT_FALSE(map_compare_tlv_cstructs(pa, pb));
    EXPECT_FALSE(map_compare_tlv_cstructs(pa, nullptr));
    EXPECT_FALSE(map_compare_tlv_cstructs(nullptr, pa));
}

TEST(Comparison, RecordsOfDifferentTypesDifferWithoutBeingEncoded) {
    tlv_al_mac a{TLV_TYPE_AL_MAC_ADDRESS_TYPE, 6, {}};
    tlv_eom b{TLV_TYPE_END_OF_MESSAGE, 0};
    // Placed right before the comparison, whose allocation count must stay at 0: the differing
    // type bytes settle the answer before any wire form is built.
    fail_allocation(0);
    EXPECT_FALSE(
        map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&a), reinterpret_cast<uint8_t *>(&b)));
    EXPECT_EQ(allocations(), 0U);
}

// With no wire form there is nothing to compare, so the result is false even for identical
// contents, or for a record compared with itself. Callers cannot take false to mean that the
// contents differ.
TEST(Comparison, RecordsThatCannotBeEncodedEqualNothing) {
    uint8_t unsupported_1[8] = {0xFF};
    uint8_t unsupported_2[8] = {0xFF};
    // The captured text is dropped on purpose, since an unsupported type prints a message and only
    // the result matters here.
    stderr_of([&] { EXPECT_FALSE(map_compare_tlv_cstructs(unsupported_1, unsupported_2)); });

    // An IEEE 802.11 interface must carry 10 bytes of media information, not 7.
    tlv_device_info_interface bad{};
    bad.media_type = 0x0100;
    bad.media_specific_data_size = 7;
    tlv_device_info info{TLV_TYPE_DEVICE_INFORMATION_TYPE, 0, {}, 1, &bad};
    auto *p = reinterpret_cast<uint8_t *>(&info);
    // The same pointer is passed twice, so the refusal to encode is the only possible cause of
    // false. Unlike an unknown type, a supported type with a bad value is refused silently.
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(map_compare_tlv_cstructs(p, p)); }), "");
}

}  // namespace
}  // namespace corvex::testing
