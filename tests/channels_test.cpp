// Channel management TLVs: wire vectors in both directions, the preference byte, nested
// lists and the largest values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Checks decoding and encoding of the channel TLVs, types 8b to 8f. Table vectors are decoded and
// encoded again, and must give back their own bytes, or the second string where the encoder sends
// less than arrived. Field tests then read the decoded records directly, because a round trip
// alone would not notice two fields swapped in both directions. Records built by hand reach the
// size limits, and the closing table covers failing allocations. A vector is a type byte, a
// two-byte length and the value, so an edit to the value needs a matching edit to the length.
const RoundTrip kRoundTrips[] = {
    {"channel preference without operating classes", "8b 0007 02aabbccdd01 00", nullptr},
    {"channel preference, a class without channels before one with three",
     "8b 0010 02aabbccdd01 02  51 00 a3  73 03 242832 f0", nullptr},
    {"channel preference, bytes after the last class are ignored",
     "8b 000d 02aabbccdd01 01 51 01 24 5c 00 00", "8b 000b 02aabbccdd01 01 51 01 24 5c"},
    {"radio operation restriction, one class of three channels",
     "8c 000f 02aabbccdd01 01  73 03 2401 2802 2c03", nullptr},
    {"radio operation restriction, a class without channels before a full one",
     "8c 000f 02aabbccdd01 02  51 00  73 02 2401 2802", nullptr},
    {"radio operation restriction, bytes after the last class are ignored",
     "8c 000c 02aabbccdd01 01 73 01 2401 ff", "8c 000b 02aabbccdd01 01 73 01 2401"},
    {"transmit power limit", "8d 0007 02aabbccdd01 14", nullptr},
    {"channel selection response", "8e 0007 02aabbccdd01 02", nullptr},
    {"operating channel report without classes", "8f 0008 02aabbccdd01 00 17", nullptr},
    {"operating channel report, two classes", "8f 000c 02aabbccdd01 02 7324 5106 17", nullptr},
    {"operating channel report, bytes after the power are ignored",
     "8f 000a 02aabbccdd01 00 17 ffff", "8f 0008 02aabbccdd01 00 17"},
};

TEST(ChannelsWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// The length field matches the bytes present in each entry, so it is the inner counts that promise
// too much, or the fixed length that is wrong. In the fourth entry the value is 7 + 4 = 11 bytes,
// which holds one complete class, while the count byte asks for two.
const char *const kSilentRejections[] = {
    "8b 0006 02aabbccdd01",                 // count missing
    "8b 0009 02aabbccdd01 01 51 00",        // preference byte of a class without channels
    "8b 000b 02aabbccdd01 01 51 03 2428",   // third channel missing
    "8b 000b 02aabbccdd01 02 51 01 24 a3",  // second class missing
    "8c 0006 02aabbccdd01",                 // count missing
    "8c 0008 02aabbccdd01 01 73",           // channel count missing
    "8c 000a 02aabbccdd01 01 73 01 24",     // frequency separation missing
    "8c 000b 02aabbccdd01 02 73 01 2401",   // second class missing
    "8d 0000",                              // exact length 7
    "8d 0006 02aabbccdd01",                 //
    "8d 0008 02aabbccdd01 14 00",           //
    "8e 0000",                              //
    "8e 0006 02aabbccdd01",                 //
    "8e 0008 02aabbccdd01 02 00",           //
    "8f 0007 02aabbccdd01 00",              // power missing
    "8f 0009 02aabbccdd01 01 73 24",        // power missing after the classes
    "8f 000a 02aabbccdd01 02 73 24 51",     // second class cut
};

TEST(ChannelsWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// A zero length is reported for the three types that carry a list. The fixed-length types 8d and
// 8e reject the same input without a message, which is why their empty vectors stand in the silent
// table above.
TEST(ChannelsWire, EmptyListValuesAreReported) {
    for (const char *text : {"8b 0000", "8c 0000", "8f 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

// The preference byte comes after the channels, so with no channels it directly follows the
// channel count. The value is 7 + 3 + 6 = 16 bytes. A decoder that skipped a3 for the empty class
// would take it for the next operating class and misread everything after it.
TEST(ChannelsFields, PreferenceIsReadAfterAClassWithoutChannels) {
    auto r = decode<tlv_channel_pref>(hex("8b 0010 02aabbccdd01 02  51 00 a3  73 03 242832 f0"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 16);
    EXPECT_EQ(r->radio_id[5], 0x01);
    ASSERT_EQ(r->ch_preference_op_class_nr, 2);
    const auto &empty = r->op_class[0];
    EXPECT_EQ(empty.op_class, 0x51);
    EXPECT_EQ(empty.channel_nr, 0);
    // An empty list is a null pointer, so code that walks the channels has to go by channel_nr.
    EXPECT_EQ(empty.channel_list, nullptr);
    EXPECT_EQ(empty.preference, 10);
    EXPECT_EQ(empty.preference_reason, 3);
    const auto &full = r->op_class[1];
    EXPECT_EQ(full.op_class, 0x73);
    ASSERT_EQ(full.channel_nr, 3);
    EXPECT_EQ(std::vector<uint8_t>(full.channel_list, full.channel_list + 3),
              (std::vector<uint8_t>{0x24, 0x28, 0x32}));
    EXPECT_EQ(full.preference, 15);
    EXPECT_EQ(full.preference_reason, 0);

    // The same rule holds one level up: a count of 0 leaves the class array itself null.
    auto none = decode<tlv_channel_pref>(hex("8b 0007 02aabbccdd01 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->op_class, nullptr);
}

TEST(ChannelsFields, PreferenceByteSplitsIntoTwoNibbles) {
    // A3 and 5C have two different non-zero halves, which shows a swap; 0F and F0 show that
    // neither half leaks into the other.
    for (uint8_t byte : {0xA3, 0x5C, 0x0F, 0xF0}) {
        SCOPED_TRACE(byte);
        Bytes wire = hex("8b 000a 02aabbccdd01 01 51 00 00");
        // With one class and no channels the preference byte is the last byte of the TLV, so
        // overwriting back() changes nothing else.
        wire.back() = byte;
        auto r = decode<tlv_channel_pref>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->op_class[0].preference, byte >> 4);
        EXPECT_EQ(r->op_class[0].preference_reason, byte & 0x0F);
    }

    // Only the low four bits of each field travel, so both records send 0xA3.
    tlv_channel_pref_op_class wide{0x51, 0, nullptr, 0x1A, 0x13};
    tlv_channel_pref_op_class narrow{0x51, 0, nullptr, 10, 3};
    // The length member is 0 in both records, yet the expected wire has 000a. The encoder works
    // the length out from the contents: 6 + 1 for the radio and the count, and 3 for the class.
    tlv_channel_pref a{MAP_TLV_CHANNEL_PREFERENCE, 0, {}, 1, &wide};
    tlv_channel_pref b{MAP_TLV_CHANNEL_PREFERENCE, 0, {}, 1, &narrow};
    auto wire = encode(&a);
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(*wire, hex("8b 000a 000000000000 01 51 00 a3"));
    EXPECT_TRUE(
        map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&a), reinterpret_cast<uint8_t *>(&b)));
}

// A restricted class has no trailing preference byte, so an empty one takes two bytes, and each
// channel takes two. The value is 7 + 2 + (2 + 3 * 2) = 17 bytes, or 0x11.
TEST(ChannelsFields, RestrictedChannelsKeepTheirPairs) {
    auto r = decode<tlv_radio_oper_restrict>(
        hex("8c 0011 02aabbccdd01 02  51 00  73 03 2401 2802 2c03"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->op_restricted_op_class_nr, 2);
    EXPECT_EQ(r->restricted_op_class[0].op_class, 0x51);
    EXPECT_EQ(r->restricted_op_class[0].channel_nr, 0);
    EXPECT_EQ(r->restricted_op_class[0].restricted_channels, nullptr);
    const auto &full = r->restricted_op_class[1];
    EXPECT_EQ(full.op_class, 0x73);
    ASSERT_EQ(full.channel_nr, 3);
    EXPECT_EQ(full.restricted_channels[0].channel, 0x24);
    EXPECT_EQ(full.restricted_channels[0].min_freq_sep, 0x01);
    EXPECT_EQ(full.restricted_channels[2].channel, 0x2c);
    EXPECT_EQ(full.restricted_channels[2].min_freq_sep, 0x03);
}

TEST(ChannelsFields, SingleByteRecords) {
    auto limit = decode<tlv_tx_power_limit>(hex("8d 0007 02aabbccdd01 14"));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->radio_id[0], 0x02);
    EXPECT_EQ(limit->radio_id[5], 0x01);
    EXPECT_EQ(limit->tx_power_limit, 0x14);

    auto response = decode<tlv_ch_selection_resp>(hex("8e 0007 02aabbccdd01 02"));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->radio_id[5], 0x01);
    EXPECT_EQ(response->response_code, 0x02);

    // The power byte sits behind the list, at value offset 7 + 2 * count. Here that is offset 11,
    // the last of 12 bytes.
    auto report = decode<tlv_oper_ch_report>(hex("8f 000c 02aabbccdd01 02 7324 5106 17"));
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->op_ch_op_class_nr, 2);
    EXPECT_EQ(report->op_ch_op_class[0].op_class, 0x73);
    EXPECT_EQ(report->op_ch_op_class[0].channel, 0x24);
    EXPECT_EQ(report->op_ch_op_class[1].op_class, 0x51);
    EXPECT_EQ(report->op_ch_op_class[1].channel, 0x06);
    EXPECT_EQ(report->curr_tx_power, 0x17);

    // With no classes the power moves up to offset 7, so it must still be read when there is no
    // array to fill.
    auto idle = decode<tlv_oper_ch_report>(hex("8f 0008 02aabbccdd01 00 17"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->op_ch_op_class, nullptr);
    EXPECT_EQ(idle->curr_tx_power, 0x17);
}

TEST(ChannelsFields, OperatingChannelReportWithAFullList) {
    // 255 is the largest count one byte can hold. The value takes 7 + 255 * 2 + 1 = 518 bytes,
    // which is 0x0206 and needs both length bytes, high byte first.
    std::vector<tlv_oper_ch_report_op_class> pairs(255);
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The two members run in opposite directions, so a swapped or shifted pair shows up. The
        // last pair is 254 and 1.
        pairs[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i)};
    }
    tlv_oper_ch_report report{MAP_TLV_OPERATING_CHANNEL_REPORT, 0, {}, 255, pairs.data(), 0x17};
    auto wire = encode(&report);
    ASSERT_TRUE(wire.has_value());
    ASSERT_EQ(wire->size(), 3U + 518U);
    EXPECT_EQ((*wire)[1], 0x02);
    EXPECT_EQ((*wire)[2], 0x06);

    auto back = decode<tlv_oper_ch_report>(*wire);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->op_ch_op_class_nr, 255);
    EXPECT_EQ(back->op_ch_op_class[254].op_class, 254);
    EXPECT_EQ(back->op_ch_op_class[254].channel, 1);
    EXPECT_EQ(back->curr_tx_power, 0x17);
}

// 7 + 253 classes of 3 + 255 bytes + one class of 3 + k: k = 248 makes a TLV of exactly
// 65535 bytes, one channel more does not fit the 16-bit size.
TEST(ChannelsFields, PreferencesBeyondTheLargestTlvAreRefused) {
    std::vector<uint8_t> channels(255, 0x24);
    std::vector<tlv_channel_pref_op_class> classes(254);
    // All classes point at one channel buffer. That works because the test owns the memory and
    // passes the record to the encoder without ever releasing it through the library.
    for (auto &c : classes) c = {0x73, 255, channels.data(), 1, 2};
    tlv_channel_pref pref{MAP_TLV_CHANNEL_PREFERENCE, 0, {}, 254, classes.data()};

    // The full classes take 253 * 258 = 65274 bytes. With 7 in front and 3 + 248 for the last
    // class the value is 65532, and the three header bytes bring it to 65535.
    classes.back().channel_nr = 248;
    auto largest = encode(&pref);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    auto back = decode<tlv_channel_pref>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->op_class[253].channel_nr, 248);

    // The total is now 65536. The encoder has to return no value, and it does so without a
    // message.
    classes.back().channel_nr = 249;
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(&pref).has_value()); }), "");
}

// Every allocation fails with the common text: the record, then each array: operating classes,
// channels, pairs; and the encoder's buffer.
TEST(ChannelsFields, EveryAllocationSiteReportsTheCommonText) {
    // The number is how many allocations the decoder makes for the vector. The first two entries
    // list two classes but need 3, not 4, because a class without channels allocates nothing. The
    // single-value records need just the record itself.
    const CommonTextCase cases[] = {
        {"8b 0010 02aabbccdd01 02 51 00 a3 73 03 242832 f0", 3},
        {"8c 000f 02aabbccdd01 02 51 00 73 02 2401 2802", 3},
        {"8d 0007 02aabbccdd01 14", 1},
        {"8e 0007 02aabbccdd01 02", 1},
        {"8f 000c 02aabbccdd01 02 7324 5106 17", 2},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
