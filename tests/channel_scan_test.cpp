// Channel scan TLVs: wire vectors in both directions, the flag bytes, the result whose
// body depends on the scan status, the texts a result and a timestamp carry, and the
// decoders' messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "test_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// A result with a timestamp and two neighbours: one with a BSS load element, one with
// empty texts and none.
const char *const kFullResult =
    "a7 0034 02aabbccdd01 73 24 00  04 32303231  32 a0  0002"
    "  02aabbccdd10 04 6d657368 c8 02 3830 01 20 0102"
    "  02aabbccdd11 00 b0 00 00"
    "  000003e8 80";

// The third field is null where encoding gives back the input, and holds the expected bytes where
// it differs. Reserved bits and trailing bytes are lost on the way, and the header length shrinks
// with them: a4 0002 80 ff comes back as a4 0001 80. The fresh-scan byte and the BSS-load byte are
// kept whole, so ff, 05 and 02 survive unchanged.
const RoundTrip kRoundTrips[] = {
    {"reporting policy, flag set", "a4 0001 80", nullptr},
    {"reporting policy, reserved bits are not sent", "a4 0001 7f", "a4 0001 00"},
    {"reporting policy, bytes after the flag are ignored", "a4 0002 80 ff", "a4 0001 80"},
    {"capability without radios", "a5 0001 00", nullptr},
    {"capability, one class without channels", "a5 000f 01 02aabbccdd01 e0 0000003c 01 73 00",
     nullptr},
    {"capability, a radio without classes before one with two",
     "a5 0020 02  02aabbccdd01 80 00000064 00  02aabbccdd02 40 00000e10 02 51 00 73 03 242832",
     nullptr},
    {"capability, reserved flag bits are not sent", "a5 000d 01 02aabbccdd01 1f 00000001 00",
     "a5 000d 01 02aabbccdd01 00 00000001 00"},
    {"request without radios keeps the whole fresh-scan byte", "a6 0002 ff 00", nullptr},
    {"request, a class without channels before one with two",
     "a6 000f 80 01 02aabbccdd01 02 51 00 73 02 2428", nullptr},
    {"request, bytes after the radios are ignored", "a6 0003 00 00 ff", "a6 0002 00 00"},
    {"result of a failed scan", "a7 0009 02aabbccdd01 73 24 04", nullptr},
    {"result of a failed scan, bytes after the status are ignored",
     "a7 000b 02aabbccdd01 73 24 04 ffff", "a7 0009 02aabbccdd01 73 24 04"},
    {"result without timestamp and neighbours",
     "a7 0013 02aabbccdd01 73 24 00 00 32 a0 0000 000003e8 80", nullptr},
    {"result with a timestamp and two neighbours", kFullResult, nullptr},
    {"result, the whole BSS-load byte travels, reserved scan type bits do not",
     "a7 0020 02aabbccdd01 73 24 00 00 32 a0 0001 02aabbccdd10 00 c8 00 05 20 0102 000003e8 7f",
     "a7 0020 02aabbccdd01 73 24 00 00 32 a0 0001 02aabbccdd10 00 c8 00 05 20 0102 000003e8 00"},
    {"result, any non-zero BSS-load byte brings the load figures",
     "a7 0020 02aabbccdd01 73 24 00 00 32 a0 0001 02aabbccdd10 00 c8 00 02 20 0102 000003e8 80",
     nullptr},
    {"result, bytes after the scan type are ignored",
     "a7 0014 02aabbccdd01 73 24 00 00 32 a0 0000 000003e8 80 ff",
     "a7 0013 02aabbccdd01 73 24 00 00 32 a0 0000 000003e8 80"},
    {"timestamp", "a8 0005 04 32303231", nullptr},
    {"timestamp, bytes after the time are ignored", "a8 0006 04 32303231 ff",
     "a8 0005 04 32303231"},
};

TEST(ChannelScanWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// The length in each header matches the bytes that follow it, so what runs past the end is a count
// or a text length inside the value. A new entry has to keep that match to test the same thing. In
// the station count entry, the count reads 01 00 and the duration 00 03 e8 80, which uses up the
// value.
const char *const kSilentRejections[] = {
    "a5 0001 01",                                            // radio missing
    "a5 000c 01 02aabbccdd01 e0 00000000",                   // class count missing
    "a5 000f 01 02aabbccdd01 e0 0000003c 01 73 01",          // channel missing
    "a5 000f 01 02aabbccdd01 e0 0000003c 02 73 00",          // second class missing
    "a6 0001 00",                                            // radio count missing
    "a6 0008 00 01 02aabbccdd01",                            // class count missing
    "a6 000c 00 01 02aabbccdd01 01 73 02 24",                // second channel missing
    "a7 0008 02aabbccdd01 73 24",                            // status missing
    "a7 0009 02aabbccdd01 73 24 00",                         // a success without its report
    "a7 000c 02aabbccdd01 73 24 00 04 3230",                 // timestamp cut
    "a7 0012 02aabbccdd01 73 24 00 00 32 a0 0000 000003e8",  // scan type missing
    "a7 000f 02aabbccdd01 73 24 00 00 32 a0 ffff 00",        // neighbours announced, not there
    "a7 0016 02aabbccdd01 73 24 00 00 32 a0 0001 02aabbccdd10 04 6d",  // SSID cut
    // The station count swallows the duration, which leaves the scan type missing.
    "a7 001f 02aabbccdd01 73 24 00 00 32 a0 0001 02aabbccdd10 00 c8 00 01 20 01 000003e8 80",
    "a8 0001 04",         // time missing
    "a8 0004 04 323032",  // time cut
};

TEST(ChannelScanWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// A zero length gives one and the same message for all five types, unlike the truncated values
// above, which must leave no text at all.
TEST(ChannelScanWire, EmptyValuesAreReported) {
    for (const char *text : {"a4 0000", "a5 0000", "a6 0000", "a7 0000", "a8 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(ChannelScanWire, EveryAllocationFailureReportsTheCommonText) {
    // The number is how many allocations one decode of the vector makes. A zero count allocates
    // nothing, so the first radio and class 51 add none, while an empty SSID or bandwidth still
    // takes a buffer for its terminator and has to be counted. A decoder change that adds or
    // merges allocations must adjust these numbers.
    const CommonTextCase cases[] = {
        // The record, the radios, the classes of the second radio, the channels of its
        // second class.
        {"a5 0020 02  02aabbccdd01 80 00000064 00  02aabbccdd02 40 00000e10"
         " 02 51 00 73 03 242832",
         4},
        // The record, the radios, the classes, the channels of the second class.
        {"a6 000f 80 01 02aabbccdd01 02 51 00 73 02 2428", 4},
        // The record, the timestamp, the neighbours, and both texts of each neighbour.
        {kFullResult, 7},
        // The record, the time.
        {"a8 0005 04 32303231", 2},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

TEST(ChannelScanFields, ReportingFlagIsBitSeven) {
    // 7F sets the seven low bits and must still read as 0; FF must read as 1, so the field holds
    // the flag itself and not the masked byte. The first element has to name std::pair, because
    // the plain braces after it give the compiler no type to deduce.
    for (auto [byte, flag] : {std::pair{0x80, 1}, {0x7F, 0}, {0xFF, 1}}) {
        SCOPED_TRACE(byte);
        Bytes wire = hex("a4 0001 00");
        // The value is a single byte, so the last byte of the wire is the one with the flag.
        wire.back() = static_cast<uint8_t>(byte);
        auto r = decode<tlv_ch_scan_rep_policy>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->ch_scans, flag);
    }
    // Only bit 0 of the field travels: 3 is sent set, 2 clear.
    for (auto [field, byte] : {std::pair{1, "80"}, {3, "80"}, {2, "00"}}) {
        // The second initializer is 0, yet the encoded length is 0001, so a caller need not fill
        // in a length before encoding.
        tlv_ch_scan_rep_policy policy{MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY, 0,
                                      static_cast<uint8_t>(field)};
        EXPECT_EQ(encode(&policy), hex(std::string("a4 0001 ") + byte)) << field;
    }
}

// Bit 7 is on_boot, bits 6 and 5 are scan_impact, and the low five bits are dropped.
TEST(ChannelScanFields, CapabilityFlagsSplitIntoOnBootAndImpact) {
    struct Case {
        uint8_t byte;
        uint8_t on_boot;
        uint8_t scan_impact;
    };
    // E0 is 111 00000, giving 1 and 3; 40 is 010 00000, giving 0 and 2; BF is 101 11111, giving 1
    // and 1. 1F sets just the five low bits, so both fields stay 0.
    for (const Case c : {Case{0xE0, 1, 3}, {0x40, 0, 2}, {0x1F, 0, 0}, {0xBF, 1, 1}}) {
        SCOPED_TRACE(c.byte);
        Bytes wire = hex("a5 000d 01 02aabbccdd01 00 00000001 00");
        // Index 10 is the flag byte: one type byte, two length bytes, the radio count and six
        // bytes of radio id come before it.
        wire[10] = c.byte;
        auto r = decode<tlv_ch_scan_cap>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->radio[0].on_boot, c.on_boot);
        EXPECT_EQ(r->radio[0].scan_impact, c.scan_impact);
    }

    // Only bit 0 of on_boot and the low two bits of scan_impact travel.
    tlv_ch_scan_cap_radio radio{{}, 3, 6, 0xFF, 0x01020304, 0, nullptr};
    tlv_ch_scan_cap cap{MAP_TLV_CHANNEL_SCAN_CAPABILITY, 0, 1, &radio};
    // on_boot 3 leaves 1, which is 80 on the wire; scan_impact 6 leaves 2, which is 40; together
    // they make c0. The FF that follows them in the record adds nothing to the low five bits. The
    // interval goes out with its highest byte first.
    EXPECT_EQ(encode(&cap), hex("a5 000d 01 000000000000 c0 01020304 00"));
}

TEST(ChannelScanFields, CapabilityNestingIsReadFromTheRightPositions) {
    auto r = decode<tlv_ch_scan_cap>(
        hex("a5 0020 02  02aabbccdd01 80 00000064 00  02aabbccdd02 40 00000e10 02 51 00 73 03 "
            "242832"));
    ASSERT_NE(r, nullptr);
    // The counts are asserted, not just expected, because the lines below index the arrays and a
    // short array would be read past its end.
    ASSERT_EQ(r->nbr_radios, 2);
    EXPECT_EQ(r->radio[0].min_scan_interval, 100U);
    EXPECT_EQ(r->radio[0].nbr_op_classes, 0);
    // A zero count leaves the array pointer null, so code that walks the record must go by the
    // count.
    EXPECT_EQ(r->radio[0].op_class, nullptr);
    const auto &second = r->radio[1];
    // The two radio ids differ in their last byte alone, so this is the byte that shows the second
    // radio was read from its own position, right after a radio with no classes.
    EXPECT_EQ(second.radio_id[5], 0x02);
    EXPECT_EQ(second.min_scan_interval, 3600U);
    ASSERT_EQ(second.nbr_op_classes, 2);
    EXPECT_EQ(second.op_class[0].op_class, 0x51);
    EXPECT_EQ(second.op_class[0].ch, nullptr);
    ASSERT_EQ(second.op_class[1].nbr_ch, 3);
    // The channels are plain bytes without a terminator; nbr_ch is their only bound.
    EXPECT_EQ(Bytes(second.op_class[1].ch, second.op_class[1].ch + 3), hex("242832"));
}

TEST(ChannelScanFields, RequestKeepsTheFreshScanByteWhole) {
    auto r = decode<tlv_ch_scan_req>(hex("a6 000f 80 01 02aabbccdd01 02 51 00 73 02 2428"));
    ASSERT_NE(r, nullptr);
    // The byte is stored as it came, 0x80, and not reduced to 0 or 1 as the reporting policy flag
    // is. Code that tests it must not compare it with 1.
    EXPECT_EQ(r->fresh_scan, 0x80);
    ASSERT_EQ(r->nbr_radios, 1);
    const auto &radio = r->radio_data[0];
    ASSERT_EQ(radio.nbr_op_class, 2);
    EXPECT_EQ(radio.op_class_data[0].nbr_ch, 0);
    EXPECT_EQ(radio.op_class_data[0].ch, nullptr);
    EXPECT_EQ(radio.op_class_data[1].op_class, 0x73);
    EXPECT_EQ(Bytes(radio.op_class_data[1].ch, radio.op_class_data[1].ch + 2), hex("2428"));

    auto none = decode<tlv_ch_scan_req>(hex("a6 0002 80 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->fresh_scan, 0x80);
    EXPECT_EQ(none->radio_data, nullptr);
}

TEST(ChannelScanFields, ResultOfAFailedScanHoldsOnlyItsStatus) {
    // After status 04, the 05 would read as a time length of five with a single byte behind it. A
    // decoder that went on past a failed status would therefore reject this value instead of
    // returning a record.
    auto r = decode<tlv_ch_scan_res>(hex("a7 000b 02aabbccdd01 73 24 04 05 ff"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->op_class, 0x73);
    EXPECT_EQ(r->ch, 0x24);
    EXPECT_EQ(r->scan_res, 4);
    EXPECT_EQ(r->time_len, 0);
    EXPECT_EQ(r->timestamp, nullptr);
    EXPECT_EQ(r->nbr_neighbors, 0);

    // Whatever the record holds beyond the status stays off the wire.
    tlv_ch_scan_res failed{};
    failed.tlv_type = MAP_TLV_CHANNEL_SCAN_RES;
    failed.scan_res = 1;
    // The time length and the neighbour count have null pointers behind them here. Encoding still
    // succeeds because a non-zero status ends the value after nine bytes, before either is looked
    // at.
    failed.time_len = 9;
    failed.nbr_neighbors = 3;
    failed.scan_type = 1;
    EXPECT_EQ(encode(&failed), hex("a7 0009 000000000000 00 00 01"));
}

TEST(ChannelScanFields, ResultTextsAndBssLoad) {
    auto r = decode<tlv_ch_scan_res>(hex(kFullResult));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->time_len, 4);
    // The text is built from the pointer and a length, so this check does not depend on a
    // terminator, unlike the string comparisons on the SSID and the bandwidth below.
    EXPECT_EQ(std::string(r->timestamp, 4), "2021");
    EXPECT_EQ(r->utilization, 0x32);
    EXPECT_EQ(r->noise, 0xa0);
    ASSERT_EQ(r->nbr_neighbors, 2);
    EXPECT_EQ(r->agg_scan_duration, 1000U);
    EXPECT_EQ(r->scan_type, 1);

    const auto &loaded = r->neighbor_data[0];
    EXPECT_EQ(loaded.bssid[5], 0x10);
    EXPECT_EQ(loaded.ssid_len, 4);
    EXPECT_STREQ(loaded.ssid, "mesh");
    EXPECT_EQ(loaded.signal_strength, 0xc8);
    // The bandwidth travels as text: the bytes 38 30 are the characters "80", not a number.
    EXPECT_STREQ(loaded.ch_bandwidth, "80");
    EXPECT_EQ(loaded.bss_load_elm_present, 1);
    EXPECT_EQ(loaded.ch_util, 0x20);
    // The station count is two bytes, highest first, so 01 02 is 258.
    EXPECT_EQ(loaded.sta_count, 0x0102);

    // Empty texts still get a buffer holding the terminator.
    const auto &bare = r->neighbor_data[1];
    EXPECT_EQ(bare.bssid[5], 0x11);
    ASSERT_NE(bare.ssid, nullptr);
    EXPECT_EQ(bare.ssid[0], '\0');
    ASSERT_NE(bare.ch_bandwidth, nullptr);
    EXPECT_EQ(bare.ch_bandwidth[0], '\0');
    EXPECT_EQ(bare.signal_strength, 0xb0);
    EXPECT_EQ(bare.bss_load_elm_present, 0);
    // With a zero BSS-load byte the utilization and station count are absent from the wire, and
    // the next byte already belongs to what follows the neighbour. The field is left at 0.
    EXPECT_EQ(bare.sta_count, 0);

    // Only bit 0 of the scan type travels.
    for (auto [field, bit] : {std::pair{3, 0x80}, {2, 0x00}}) {
        // The decoded record is reused with one field changed. The scan type is the last byte of a
        // successful result, so the check can look at the end of the wire without counting through
        // the neighbours.
        r->scan_type = static_cast<uint8_t>(field);
        auto wire = encode(r.get());
        ASSERT_TRUE(wire.has_value());
        EXPECT_EQ(wire->back(), bit) << field;
    }
}

TEST(ChannelScanFields, CallerBuiltNeighboursNeedTextsOnlyWhenTheyAreNotEmpty) {
    char ssid[] = "ab";
    // Both text lengths are 0 and both text pointers null, which the encoder accepts: each text
    // becomes a single zero length byte. The neighbour then takes ten bytes, and with the 19 bytes
    // around it the value is 29 long, 001d.
    tlv_ch_scan_res_neighbor neighbor{{}, 0, nullptr, 0xc8, 0, nullptr, 0, 0, 0};
    tlv_ch_scan_res r{};
    r.tlv_type = MAP_TLV_CHANNEL_SCAN_RES;
    r.nbr_neighbors = 1;
    r.neighbor_data = &neighbor;
    EXPECT_EQ(encode(&r),
              hex("a7 001d 000000000000 00 00 00 00 00 00 0001 000000000000 00 c8 00 00 00000000 "
                  "00"));

    // A length of 2 with the pointer still null is refused without any message. Setting the
    // pointer alone makes the same record encode, two bytes longer than before.
    neighbor.ssid_len = 2;
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(&r).has_value()); }), "");
    neighbor.ssid = ssid;
    EXPECT_EQ(encode(&r), hex("a7 001f 000000000000 00 00 00 00 00 00 0001 000000000000 02 6162 "
                              "c8 00 00 00000000 00"));
}

// The neighbour count is 16 bits wide: 19 + 10 n + the SSID bytes, at most 65532.
TEST(ChannelScanFields, NeighbourCountBeyondAByteAndBeyondTheLargestTlv) {
    char ssid[] = "abcd";
    // The vector zero-initializes its elements, so every neighbour but the first keeps empty texts
    // and no load figures and costs exactly ten bytes.
    std::vector<tlv_ch_scan_res_neighbor> neighbors(6551);
    neighbors[0].ssid = ssid;
    tlv_ch_scan_res r{};
    r.tlv_type = MAP_TLV_CHANNEL_SCAN_RES;
    // 6551 needs both bytes of the count; cut down to one byte it would be 151.
    r.nbr_neighbors = static_cast<uint16_t>(neighbors.size());
    r.neighbor_data = neighbors.data();

    // 19 + 65510 + 3 is 65532, the largest value accepted; the three header bytes bring the whole
    // TLV to 65535.
    neighbors[0].ssid_len = 3;
    auto largest = encode(&r);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    auto back = decode<tlv_ch_scan_res>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nbr_neighbors, 6551);
    EXPECT_STREQ(back->neighbor_data[0].ssid, "abc");

    // One more SSID byte makes the value 65533, and the encoder refuses it silently.
    neighbors[0].ssid_len = 4;
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(&r).has_value()); }), "");
}

TEST(ChannelScanFields, TimestampNeedsATime) {
    // A time length of zero is refused with a message whether or not bytes follow it, whereas a
    // time that is announced but cut short is rejected silently.
    for (const char *text : {"a8 0001 00", "a8 0003 00 3230"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Invalid time len!\n");

    // A record without a time still encodes, to a TLV the decoder refuses.
    tlv_timestamp none{MAP_TLV_TIMESTAMP, 0, 0, nullptr};
    EXPECT_EQ(encode(&none), hex("a8 0001 00"));

    // Without a length the record owns no time, whatever the pointer holds.
    char *kept = static_cast<char *>(mem::alloc(4));
    tlv_timestamp unowned{MAP_TLV_TIMESTAMP, 0, 0, kept};
    const long before = live_blocks();
    // The function takes a byte pointer, so the type in the record is what tells it which members
    // to look at, and it must be set beforehand.
    tlv_free_internal_members(reinterpret_cast<uint8_t *>(&unowned));
    // Had the block been released, the count would have dropped, and the release below would free
    // the same memory twice.
    EXPECT_EQ(live_blocks(), before);
    mem::release(kept);
}

TEST(ChannelScanFields, TimestampIsKeptAsAString) {
    // 255 is the most a one-byte time length can hold, and the value is then 256 bytes long, so
    // the header length becomes 01 00 and its high byte is exercised too.
    for (size_t length : {1U, 25U, 255U}) {
        SCOPED_TRACE(length);
        const std::string time(length, 'T');
        Bytes wire(4 + length, 'T');
        wire[0] = MAP_TLV_TIMESTAMP;
        wire[1] = static_cast<uint8_t>((length + 1) >> 8);
        wire[2] = static_cast<uint8_t>(length + 1);
        wire[3] = static_cast<uint8_t>(length);
        auto r = decode<tlv_timestamp>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->time_len, length);
        // This compares a char pointer with a string and so reads up to the terminator: the
        // decoder must have added one right after the text, since the wire carries none.
        EXPECT_EQ(r->time, time);
        EXPECT_EQ(encode(r.get()), wire);
    }
}

}  // namespace
}  // namespace corvex::testing
