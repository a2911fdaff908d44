// Profile-2 metrics TLVs: wire vectors in both directions, the order of the counters and
// the per-BSS link metrics, and the out-of-memory texts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Verifies the codec of four Profile-2 metrics records: three flat ones and one with a list of
// BSSs. Hex tables cover good, short and empty values through the shared helpers, and the field
// tests give neighbouring members different values so that a swapped read shows. The two-BSS
// vector below serves the round trip, the field test and the allocation test, so a change to it
// affects all three. Its value is 7 + 2 × 22 = 51 bytes, or 0x33, as each BSS holds an address and
// four 32-bit numbers.
const char *const kTwoBsss =
    "c8 0033 3c2eff000001 02  02aabbccdd01 00000001 00000002 00000003 00000004"
    "  02aabbccdd02 0a0b0c0d 11121314 21222324 31323334";

const RoundTrip kRoundTrips[] = {
    {"metric collection interval", "c5 0004 0000012c", nullptr},
    {"metric collection interval, bytes after it are ignored", "c5 0005 0000012c ff",
     "c5 0004 0000012c"},
    {"radio metrics", "c6 000a 02aabbccdd01 10 20 30 40", nullptr},
    {"radio metrics, bytes after the last field are ignored",
     "c6 000c 02aabbccdd01 10 20 30 40 eeee", "c6 000a 02aabbccdd01 10 20 30 40"},
    {"AP extended metrics, every counter at its maximum",
     "c7 001e 02aabbccdd01 ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff", nullptr},
    {"AP extended metrics, bytes after the last counter are ignored",
     "c7 001f 02aabbccdd01 00000001 00000002 00000003 00000004 00000005 00000006 ee",
     "c7 001e 02aabbccdd01 00000001 00000002 00000003 00000004 00000005 00000006"},
    {"station extended link metrics without BSSs", "c8 0007 3c2eff000001 00", nullptr},
    {"station extended link metrics with two BSSs", kTwoBsss, nullptr},
    {"station extended link metrics, bytes after the last BSS are ignored",
     "c8 0009 3c2eff000001 00 eeee", "c8 0007 3c2eff000001 00"},
};

// A null third string asks for the input back unchanged. Where bytes follow the last field, the
// expected string has the smaller length as well: `c5 0005` comes back as `c5 0004`.
TEST(Profile2MetricsWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Lengths match the bytes present, and the shortage is as small as one byte. The `c7` row has 29
// bytes where 6 + 6 × 4 = 30 are needed. The last row ends cleanly after one whole BSS and fails
// only because its count says 2.
const char *const kSilentRejections[] = {
    "c5 0003 000001",                 // interval cut short
    "c6 0009 02aabbccdd01 10 20 30",  // receive_other missing
    "c7 001d 02aabbccdd01 00000001 00000002 00000003 00000004 00000005 000000",
    "c8 0006 3c2eff000001",  // BSS count missing
    "c8 001c 3c2eff000001 01 02aabbccdd01 00000001 00000002 00000003 000000",
    "c8 001d 3c2eff000001 02 02aabbccdd01 00000001 00000002 00000003 00000004",
};

TEST(Profile2MetricsWire, ValuesShorterThanTheirFieldsAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// Only a length of zero produces a text; the short values above stay quiet.
TEST(Profile2MetricsWire, EmptyValuesAreReported) {
    for (const char *text : {"c5 0000", "c6 0000", "c7 0000", "c8 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(Profile2MetricsFields, FlatRecordsTakeTheirFieldsInWireOrder) {
    auto interval = decode<tlv_metric_collection_interval>(hex("c5 0004 0000012c"));
    ASSERT_NE(interval, nullptr);
    // 0x0000012c is 256 + 44 = 300, read with the high byte first.
    EXPECT_EQ(interval->collection_interval, 300U);

    auto radio = decode<tlv_radio_metrics>(hex("c6 000a 02aabbccdd01 10 20 30 40"));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(Bytes(radio->radio_id, radio->radio_id + 6), hex("02aabbccdd01"));
    EXPECT_EQ(radio->noise, 0x10);
    EXPECT_EQ(radio->transmit, 0x20);
    EXPECT_EQ(radio->receive_self, 0x30);
    EXPECT_EQ(radio->receive_other, 0x40);

    // Five counters hold their own position number. The sixth fills its upper three bytes too, so
    // a read that drops high bytes would not give 0xFFFFFF06.
    auto ap = decode<tlv_ap_ext_metrics>(
        hex("c7 001e 02aabbccdd01 00000001 00000002 00000003 00000004 00000005 ffffff06"));
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(Bytes(ap->bssid, ap->bssid + 6), hex("02aabbccdd01"));
    EXPECT_EQ(ap->uni_bytes_sent, 1U);
    EXPECT_EQ(ap->uni_bytes_recv, 2U);
    EXPECT_EQ(ap->multi_bytes_sent, 3U);
    EXPECT_EQ(ap->multi_bytes_recv, 4U);
    EXPECT_EQ(ap->bro_bytes_sent, 5U);
    EXPECT_EQ(ap->bro_bytes_recv, 0xFFFFFF06U);

    // The record is built with 0 where the length goes, yet the wire says 0004: the encoder works
    // the length out itself.
    tlv_metric_collection_interval record{MAP_TLV_METRIC_COLLECTION_INTERVAL, 0, 300};
    EXPECT_EQ(encode(&record), hex("c5 0004 0000012c"));
}

TEST(Profile2MetricsFields, LinkMetricsKeepTheirPositions) {
    auto r = decode<tlv_assoc_sta_ext_link_metric>(hex(kTwoBsss));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 51);
    EXPECT_EQ(Bytes(r->mac, r->mac + 6), hex("3c2eff000001"));
    // Stops the test on a wrong count, before `data` is indexed below.
    ASSERT_EQ(r->nbr_bssid, 2);
    EXPECT_EQ(r->data[0].bssid[5], 0x01);
    EXPECT_EQ(r->data[0].last_data_dwn_rate, 1U);
    EXPECT_EQ(r->data[0].uti_transmit, 4U);
    // The second BSS uses sixteen different bytes for its numbers, so a slip of even one byte
    // between the two entries would change each value checked here.
    const auto &second = r->data[1];
    EXPECT_EQ(Bytes(second.bssid, second.bssid + 6), hex("02aabbccdd02"));
    EXPECT_EQ(second.last_data_dwn_rate, 0x0a0b0c0dU);
    EXPECT_EQ(second.last_data_up_rate, 0x11121314U);
    EXPECT_EQ(second.uti_recv, 0x21222324U);
    EXPECT_EQ(second.uti_transmit, 0x31323334U);

    auto none = decode<tlv_assoc_sta_ext_link_metric>(hex("c8 0007 3c2eff000001 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nbr_bssid, 0);
    // Without BSSs there is no array at all, and the record alone is a valid result.
    EXPECT_EQ(none->data, nullptr);
}

TEST(Profile2MetricsFields, FullListOfBsss) {
    std::vector<tlv_assoc_sta_ext_link_metric_bss> bsss(255);
    // Each entry gets its own address and number. The number sits in the top byte, and the cast to
    // `uint32_t` before the shift matters: 254 << 24 does not fit a signed 32-bit `int`.
    for (size_t i = 0; i < bsss.size(); ++i) {
        bsss[i].bssid[5] = static_cast<uint8_t>(i);
        bsss[i].uti_transmit = static_cast<uint32_t>(i) << 24;
    }
    tlv_assoc_sta_ext_link_metric r{};
    r.tlv_type = MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS;
    r.nbr_bssid = 255;
    // The record borrows the vector's storage, so `bsss` must stay alive and keep its size until
    // the comparison at the end.
    r.data = bsss.data();
    auto wire = encode(&r);
    ASSERT_TRUE(wire.has_value());
    // 3 header bytes, 7 fixed bytes and 255 entries of 22 make 5620.
    ASSERT_EQ(wire->size(), 3U + 7 + 22 * 255);

    auto back = decode<tlv_assoc_sta_ext_link_metric>(*wire);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->nbr_bssid, 255);
    EXPECT_EQ(back->data[254].bssid[5], 254);
    EXPECT_EQ(back->data[254].uti_transmit, 254U << 24);
    // Compares the hand-built record with the decoded one as a whole, where the lines above look
    // at the last entry only. The function takes byte pointers for every record type, hence the
    // casts.
    EXPECT_TRUE(map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&r),
                                         reinterpret_cast<uint8_t *>(back.get())));
}

// Every allocation site of these formats prints the same variant.
TEST(Profile2MetricsFields, OutOfMemoryTexts) {
    // A flat record is one allocation and a BSS list adds a second. A new row needs filled lists,
    // since an empty one would leave its allocation untried.
    const CommonTextCase cases[] = {
        {"c5 0004 0000012c", 1},
        {"c6 000a 02aabbccdd01 10 20 30 40", 1},
        {"c7 001e 02aabbccdd01 00000001 00000002 00000003 00000004 00000005 00000006", 1},
        {kTwoBsss, 2},  // the record, the BSSs
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
