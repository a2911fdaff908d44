// Topology TLVs: wire vectors in both directions and the cases that break naive codecs.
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

// Checks the codec for the topology TLVs by decoding hex wire text into C records, encoding
// records back and comparing bytes or fields. Two tables feed the wire tests: vectors that must
// survive a round trip and vectors that must be refused without output. The field tests look
// inside decoded records, or build records by hand to give the encoder values that decoding does
// not yield, such as a role wider than its four bits. The last test makes allocations fail.
const RoundTrip kRoundTrips[] = {
    {"end of message", "00 0000", nullptr},
    {"AL MAC address", "01 0006 02aabbccdd01", nullptr},
    {"device information without interfaces", "03 0007 02aabbccdd01 00", nullptr},
    {"device information, an 802.11 interface; reserved role bits are not sent",
     "03 001a 02aabbccdd01 01  02aabbccdd10 0103 0a 3c2eff000001 a5 80 2a 00",
     "03 001a 02aabbccdd01 01  02aabbccdd10 0103 0a 3c2eff000001 a0 80 2a 00"},
    {"device information, 1901 then other media",
     "03 0020 02aabbccdd01 02  02aabbccdd10 0201 07 01020304050607  02aabbccdd11 0000 00", nullptr},
    {"bridging capabilities, an empty tuple before a full one",
     "04 0010 03 00 01 02aabbccdd10 01 02aabbccdd11", nullptr},
    {"bridging capabilities without tuples ignore what follows the count", "04 0003 00 ffff",
     "04 0001 00"},
    {"non-1905 neighbours, none", "06 0006 02aabbccdd01", nullptr},
    {"non-1905 neighbours, two", "06 0012 02aabbccdd01 3c2eff000001 3c2eff000002", nullptr},
    {"neighbours, reserved flag bits are not sent",
     "07 0014 02aabbccdd01 02aabbcc9901 80 02aabbcc9902 7f",
     "07 0014 02aabbccdd01 02aabbcc9901 80 02aabbcc9902 00"},
};

TEST(TopologyWire, DecodesAndEncodesBack) {
    // A null third member means that the bytes must come back unchanged; otherwise it holds the
    // bytes expected after encoding. In the 802.11 vector a5 returns as a0, since only the upper
    // four bits, the role, are kept.
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Each length field here agrees with the bytes that follow it, so the refusal must come from the
// contents. For example, 03 0017 announces 23 bytes, and 6 + 1 + 6 + 2 + 1 + 7 adds up to that,
// but an 802.11 interface needs 10 media bytes and not 7.
const char *const kSilentRejections[] = {
    "00 0001 00",                                                   // End of message with L = 1
    "01 0005 0102030405",                                           // AL MAC too short
    "01 0007 01020304050607",                                       // AL MAC too long
    "03 0008 02aabbccdd01 00 ff",                                   // a byte left over
    "03 0006 02aabbccdd01",                                         // count missing
    "03 0007 02aabbccdd01 01",                                      // interface missing
    "03 0017 02aabbccdd01 01 02aabbccdd10 0100 07 01020304050607",  // 802.11 with 7 bytes
    "03 001a 02aabbccdd01 01 02aabbccdd10 0201 0a 3c2eff000001 a5 80 2a 00",  // 1901 with 10
    "03 0017 02aabbccdd01 01 02aabbccdd10 0202 07 01020304050607",            // 1902 is not 1901
    "03 0011 02aabbccdd01 01 02aabbccdd10 0000 01 00",  // other media with 1 byte
    "03 0019 02aabbccdd01 01 02aabbccdd10 0103 0a 3c2eff000001 a5 80 2a",  // cut short
    "04 0000",                                                             // no count
    "04 0008 01 02 02aabbccdd10",                                          // second MAC missing
    "04 0004 01 00 0000",                                                  // bytes left over
    "06 0000",                                                             // below the fixed part
    "06 000d 02aabbccdd01 3c2eff00000102",                                 // not whole entries
    "07 0013 02aabbccdd01 02aabbcc9901 80 02aabbcc9902",                   // L = 19
    "07 0005 02aabbccdd",                                                  // below the fixed part
};

TEST(TopologyWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(TopologyFields, DeviceInformationUnionFollowsTheMediaType) {
    // The length is 7 for the AL MAC and the count, 19 for the 802.11 interface and 16 for the
    // 1901 one: 42, or 0x2a. Two media types in one record show that the union member is chosen
    // for each interface on its own.
    auto r = decode<tlv_device_info>(
        hex("03 002a 02aabbccdd01 02  02aabbccdd10 0103 0a 3c2eff000001 a5 80 2a 07"
            "  02aabbccdd11 0201 07 01020304050607"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 0x2a);
    ASSERT_EQ(r->local_interfaces_nr, 2);
    const auto &wifi = r->local_interfaces[0];
    EXPECT_EQ(wifi.media_type, 0x0103);
    EXPECT_EQ(wifi.media_specific_data_size, 10);
    EXPECT_EQ(wifi.media_specific_data.ieee80211.network_membership[0], 0x3c);
    EXPECT_EQ(wifi.media_specific_data.ieee80211.role, 10);
    EXPECT_EQ(wifi.media_specific_data.ieee80211.ap_channel_band, 0x80);
    EXPECT_EQ(wifi.media_specific_data.ieee80211.ap_ch_freq_1, 0x2a);
    EXPECT_EQ(wifi.media_specific_data.ieee80211.ap_ch_freq_2, 0x07);
    const auto &plc = r->local_interfaces[1];
    EXPECT_EQ(plc.mac_address[5], 0x11);
    EXPECT_EQ(plc.media_specific_data.ieee1901.network_identifier[6], 0x07);

    tlv_device_info none{TLV_TYPE_DEVICE_INFORMATION_TYPE, 0, {}, 0, nullptr};
    auto empty = decode<tlv_device_info>(*encode(&none));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->local_interfaces, nullptr);
}

TEST(TopologyFields, OnlyTheLowBitsOfPackedFieldsTravel) {
    tlv_device_info_interface wifi{};
    wifi.media_type = 0x0100;
    wifi.media_specific_data_size = 10;
    // 0x1A does not fit in four bits: its low half, 0xA, must go out in the upper half of the byte
    // as 0xA0 and the rest must be cut off.
    wifi.media_specific_data.ieee80211.role = 0x1A;
    // tlv_len stays 0 here, so the size checked below shows that the encoder works the length out
    // from the contents.
    tlv_device_info info{TLV_TYPE_DEVICE_INFORMATION_TYPE, 0, {}, 1, &wifi};
    auto wire = encode(&info);
    ASSERT_TRUE(wire.has_value());
    ASSERT_EQ(wire->size(), 3U + 26U);
    // Offset 25 is the role byte: 3 bytes of header, 7 for the AL MAC and the count, 9 for the
    // interface MAC, media type and size, then 6 of network membership.
    EXPECT_EQ((*wire)[3 + 7 + 9 + 6], 0xA0);

    // The bridge flag is sent only for the value 1: 2 and 3 travel as a clear bit.
    tlv_neighbor_device_entry entries[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    tlv_neighbor_device neighbors{TLV_TYPE_NEIGHBOR_DEVICE_LIST, 0, {}, 3, entries};
    auto flags = encode(&neighbors);
    ASSERT_TRUE(flags.has_value());
    EXPECT_EQ((*flags)[3 + 6 + 6], 0x80);
    EXPECT_EQ((*flags)[3 + 6 + 13], 0x00);
    EXPECT_EQ((*flags)[3 + 6 + 20], 0x00);
}

TEST(TopologyFields, EncoderRefusesMediaSizesThatDoNotFitTheMediaType) {
    struct Case {
        uint16_t media_type;
        uint8_t size;
        bool sent;
    };
    // The pairs sit on the edges of the media ranges: 0x0100 to 0x0107 take 10 bytes, 0x0200 and
    // 0x0201 take 7, and the codes just outside, 0x00FF, 0x0108 and 0x0202, take none. A range
    // that is off by one flips a verdict.
    const Case cases[] = {{0x0100, 10, true}, {0x0107, 10, true},  {0x0108, 0, true},
                          {0x0100, 7, false}, {0x0201, 10, false}, {0x0200, 7, true},
                          {0x0202, 7, false}, {0x0202, 0, true},   {0x00FF, 0, true},
                          {0x0000, 7, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.media_type);
        tlv_device_info_interface iface{};
        iface.media_type = c.media_type;
        iface.media_specific_data_size = c.size;
        tlv_device_info info{TLV_TYPE_DEVICE_INFORMATION_TYPE, 0, {}, 1, &iface};
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&info).has_value(), c.sent); }), "");
    }
}

TEST(TopologyFields, BridgingTuplesKeepTheirPositions) {
    // The value is 1 + 1 + 7 + 7 = 16 bytes. The empty tuple must still use up a slot, or the
    // addresses ending in 10 and 11 would move down to indexes 0 and 1.
    auto r = decode<tlv_device_bridge_cap>(hex("04 0010 03 00 01 02aabbccdd10 01 02aabbccdd11"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->bridging_tuples_nr, 3);
    EXPECT_EQ(r->bridging_tuples[0].bridging_tuple_macs_nr, 0);
    EXPECT_EQ(r->bridging_tuples[0].bridging_tuple_macs, nullptr);
    ASSERT_EQ(r->bridging_tuples[1].bridging_tuple_macs_nr, 1);
    EXPECT_EQ(r->bridging_tuples[1].bridging_tuple_macs[0].mac_address[5], 0x10);
    EXPECT_EQ(r->bridging_tuples[2].bridging_tuple_macs[0].mac_address[5], 0x11);

    // A count of 0 ends the parsing, so the two bytes behind it are passed over. After a nonzero
    // count leftover bytes are refused, as in 04 0004 01 00 0000 above.
    auto none = decode<tlv_device_bridge_cap>(hex("04 0003 00 1234"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->bridging_tuples, nullptr);
}

TEST(TopologyFields, NeighbourCountsFollowFromTheLength) {
    // Neither neighbour list carries a count on the wire. It comes from the length less the 6
    // bytes of AL MAC, divided by the entry width: (6 - 6) / 6 is 0 here and (20 - 6) / 7 is 2
    // below.
    auto empty = decode<tlv_non1905_neighbor>(hex("06 0006 02aabbccdd01"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->non_1905_neighbors_nr, 0);
    EXPECT_EQ(empty->non_1905_neighbors, nullptr);

    auto two =
        decode<tlv_neighbor_device>(hex("07 0014 02aabbccdd01 02aabbcc9901 80 02aabbcc9902 7f"));
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->neighbors_nr, 2);
    EXPECT_EQ(two->neighbors[0].bridge_flag, 1);
    EXPECT_EQ(two->neighbors[1].bridge_flag, 0);
    EXPECT_EQ(two->neighbors[1].mac_address[5], 0x02);
}

TEST(TopologyFields, MoreNeighboursThanACountByteHoldsAreRejected) {
    auto list = [](uint8_t type, size_t entries, size_t width) {
        const size_t length = 6 + entries * width;
        Bytes wire(3 + length, 0x00);
        wire[0] = type;
        wire[1] = static_cast<uint8_t>(length >> 8);
        wire[2] = static_cast<uint8_t>(length);
        return wire;
    };
    // 255 is the most that a one-byte count can hold. Cut to a byte, 256 would turn into 0 and 257
    // into 1, and the record would look valid with its entries lost, so both have to be refused.
    EXPECT_NE(decode(list(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST, 255, 6)), nullptr);
    EXPECT_EQ(decode(list(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST, 256, 6)), nullptr);
    EXPECT_NE(decode(list(TLV_TYPE_NEIGHBOR_DEVICE_LIST, 255, 7)), nullptr);
    EXPECT_EQ(decode(list(TLV_TYPE_NEIGHBOR_DEVICE_LIST, 257, 7)), nullptr);
}

// Every allocation fails with the common text: the record, then each array: interfaces, tuples and
// their addresses, neighbours; and the encoder's buffer.
TEST(TopologyFields, EveryAllocationSiteReportsTheCommonText) {
    // The number is how many allocations decoding makes. The bridging vector needs 4: the record,
    // the tuple array and an address array for each of the two tuples with addresses; the empty
    // tuple asks for none. An allocation added to the decoder changes these numbers.
    const CommonTextCase cases[] = {
        {"00 0000", 1},
        {"01 0006 02aabbccdd01", 1},
        {"03 001a 02aabbccdd01 01 02aabbccdd10 0103 0a 3c2eff000001 a5 80 2a 00", 2},
        {"04 0010 03 00 01 02aabbccdd10 01 02aabbccdd11", 4},
        {"06 0012 02aabbccdd01 3c2eff000001 3c2eff000002", 2},
        {"07 0014 02aabbccdd01 02aabbcc9901 80 02aabbcc9902 00", 2},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
