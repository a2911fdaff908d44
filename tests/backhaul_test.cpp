// Backhaul configuration TLVs: wire vectors in both directions, the optional MAC address
// and the flags bytes, and the out-of-memory texts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Checks the two backhaul TLVs from tables of hex text and from records built by hand. Each
// round-trip entry gives a name, the bytes to decode and the bytes expected back, where a null
// means the same bytes again; the entries with a second text are those whose reserved bits or
// trailing bytes are dropped on the way. The later tests look at single fields, since a round trip
// alone would not notice a flag that both directions misplace in the same way.
const RoundTrip kRoundTrips[] = {
    {"backhaul station radio with its MAC", "cb 000d 02aabbccdd01 80 3c2eff000001", nullptr},
    {"backhaul station radio without a MAC", "cb 0007 02aabbccdd01 00", nullptr},
    {"backhaul station radio, reserved bits are not sent", "cb 0007 02aabbccdd01 7f",
     "cb 0007 02aabbccdd01 00"},
    {"backhaul station radio, reserved bits beside the MAC flag",
     "cb 000d 02aabbccdd01 ff 3c2eff000001", "cb 000d 02aabbccdd01 80 3c2eff000001"},
    {"backhaul station radio, six bytes after a clear flag are not a MAC",
     "cb 000d 02aabbccdd01 00 3c2eff000001", "cb 0007 02aabbccdd01 00"},
    {"backhaul station radio, bytes after the MAC are ignored",
     "cb 000e 02aabbccdd01 80 3c2eff000001 ee", "cb 000d 02aabbccdd01 80 3c2eff000001"},
    {"backhaul BSS configuration, both profiles disallowed", "d0 0007 02aabbccdd01 c0", nullptr},
    {"backhaul BSS configuration, reserved bits are not sent", "d0 0007 02aabbccdd01 ff",
     "d0 0007 02aabbccdd01 c0"},
    {"backhaul BSS configuration, bytes after the flags are ignored", "d0 0008 02aabbccdd01 40 ee",
     "d0 0007 02aabbccdd01 40"},
};

TEST(BackhaulWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

const char *const kSilentRejections[] = {
    "cb 0006 02aabbccdd01",                // flags byte missing
    "cb 0007 02aabbccdd01 80",             // the flag announces a MAC that is not there
    "cb 000c 02aabbccdd01 80 3c2eff0000",  // MAC cut short
    "d0 0006 02aabbccdd01",                // flags byte missing
};

TEST(BackhaulWire, ValuesShorterThanTheirFieldsAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(BackhaulWire, EmptyValuesAreReported) {
    // A value of length 0 is treated apart from one that is merely too short: it is rejected as
    // well, but with a text, so these inputs cannot join the silent table above.
    for (const char *text : {"cb 0000", "d0 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(BackhaulFields, MacIsFilledOnlyWhenTheFlagSaysSo) {
    auto with = decode<tlv_backhaul_sta_radio_cap>(hex("cb 000d 02aabbccdd01 80 3c2eff000001"));
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(Bytes(with->radio_id, with->radio_id + 6), hex("02aabbccdd01"));
    EXPECT_EQ(with->mac_include, 1);
    EXPECT_EQ(Bytes(with->mac, with->mac + 6), hex("3c2eff000001"));

    // 0x7f sets every bit except the one that announces the MAC. Six address bytes do follow, yet
    // they must stay out of the record, whose mac is expected to be all zero.
    auto without = decode<tlv_backhaul_sta_radio_cap>(hex("cb 000d 02aabbccdd01 7f 3c2eff000001"));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->mac_include, 0);
    EXPECT_EQ(Bytes(without->mac, without->mac + 6), Bytes(6, 0));
}

// Only the low bit of the flag travels, and the MAC travels with that bit: a receiver
// never meets a MAC after a clear flag.
TEST(BackhaulFields, MacTravelsWithTheFlagBitThatIsSent) {
    struct Case {
        uint8_t mac_include;
        const char *wire;
    };
    // The value 2 is nonzero but its low bit is clear, so an encoder that tested for nonzero would
    // append a MAC behind a 00 flag byte. 3 has the low bit set and is sent like 1. The MAC adds 6
    // to the length, from 7 to 13 (0d).
    const Case cases[] = {
        {0, "cb 0007 02aabbccdd01 00"},
        {1, "cb 000d 02aabbccdd01 80 3c2eff000001"},
        {2, "cb 0007 02aabbccdd01 00"},
        {3, "cb 000d 02aabbccdd01 80 3c2eff000001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mac_include);
        tlv_backhaul_sta_radio_cap r{MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY,
                                     0,
                                     {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01},
                                     c.mac_include,
                                     {0x3c, 0x2e, 0xff, 0x00, 0x00, 0x01}};
        EXPECT_EQ(encode(&r), hex(c.wire));
    }
}

TEST(BackhaulFields, BssConfigFlagsSitInTheTopTwoBits) {
    struct Flags {
        uint8_t byte, p1, p2;
    };
    // The last two inputs fill the six reserved bits: 0x3F must leave both flags 0, and 0xBF,
    // which is binary 10111111, must give p1 = 1 and p2 = 0.
    for (const Flags c : {Flags{0xC0, 1, 1}, Flags{0x80, 1, 0}, Flags{0x40, 0, 1},
                          Flags{0x3F, 0, 0}, Flags{0xBF, 1, 0}}) {
        SCOPED_TRACE(c.byte);
        Bytes wire = hex("d0 0007 02aabbccdd01 00");
        wire.back() = c.byte;
        auto r = decode<tlv_backhaul_bss_config>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Bytes(r->bssid, r->bssid + 6), hex("02aabbccdd01"));
        EXPECT_EQ(r->p1, c.p1);
        EXPECT_EQ(r->p2, c.p2);
    }

    // Going out, just the low bit of each field counts: 2 has it clear, so 2 and 2 give 0x00,
    // while 3 and 0xFF have it set and give 0xC0.
    for (const Flags c :
         {Flags{0x80, 1, 0}, Flags{0x40, 0, 1}, Flags{0x00, 2, 2}, Flags{0xC0, 3, 0xFF}}) {
        SCOPED_TRACE(c.byte);
        tlv_backhaul_bss_config r{MAP_TLV_BACKHAUL_BSS_CONFIG, 0, {}, c.p1, c.p2};
        auto wire = encode(&r);
        ASSERT_TRUE(wire.has_value());
        // 3 header bytes, 6 for the BSSID and 1 for the flags, so the last byte checked next is
        // the flags byte.
        ASSERT_EQ(wire->size(), 10U);
        EXPECT_EQ(wire->back(), c.byte);
    }
}

// Every allocation site of these formats prints the same variant.
TEST(BackhaulFields, OutOfMemoryTexts) {
    // One decoder text is expected even for the TLV with a MAC, because the address is stored
    // inside the record and needs no allocation of its own.
    for (const char *text : {"cb 000d 02aabbccdd01 80 3c2eff000001", "d0 0007 02aabbccdd01 c0"}) {
        expect_decoder_texts(text, {"Insufficient memory!\n"});
        expect_encoder_text(text, "Insufficient memory!\n");
    }
}

}  // namespace
}  // namespace corvex::testing
