// Association status and tunnelling TLVs: wire vectors in both directions, the empty and
// malformed values, and the tunneled frame whose length is the record's own tlv_len.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Drives the codec over the association status, source info and tunnelling TLVs, from hex text to
// records and back, then over records built by hand. The association status carries its own count
// of 7-byte entries, so its value can be too short or have bytes to spare. The tunneled frame has
// only tlv_len to bound it, which is why the encoder and the comparison depend on that field for
// this type. Later tests cover the largest sizes, null pointers and failing allocations.
const RoundTrip kRoundTrips[] = {
    {"association status, no BSS", "bf 0001 00", nullptr},
    {"association status, two BSSs", "bf 000f 02  3c2eff000001 01  3c2eff000002 00", nullptr},
    {"association status, the allowance byte travels whole", "bf 0008 01 3c2eff000001 ff", nullptr},
    {"association status ignores what follows the last BSS", "bf 0009 01 3c2eff000001 01 ee",
     "bf 0008 01 3c2eff000001 01"},
    {"association status without BSSs ignores what follows the count", "bf 0003 00 aabb",
     "bf 0001 00"},
    {"source info", "c0 0006 02aabbccdd01", nullptr},
    {"tunneled message type", "c1 0001 02", nullptr},
    {"tunneled frame of one byte", "c2 0001 00", nullptr},
    {"tunneled frame", "c2 0008 0102030405060708", nullptr},
};

TEST(TunnelingWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

TEST(TunnelingWire, EmptyValuesAreRejectedAndTheVariableOnesSaySo) {
    // The two types with a variable part report an empty value on stderr, while the fixed-size
    // ones are refused without a word. The whole output is compared, so an extra message fails
    // too.
    const std::pair<const char *, const char *> cases[] = {
        {"bf 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"c0 0000", ""},
        {"c1 0000", ""},
        {"c2 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(hex(c.first)), nullptr); }), c.second);
    }
}

// The count is checked against the bytes present: ff asks for 255 entries, 1 + 7 * 255 = 1786
// bytes, and only 3 are there. The tunneled frame has no line here, since a value of one byte or
// more is taken whole as the frame.
const char *const kSilentRejections[] = {
    "bf 0001 01",                  // the one BSS missing
    "bf 0007 01 3c2eff000001",     // allowance missing
    "bf 0008 02 3c2eff000001 01",  // second BSS missing
    "bf 0003 ff 0102",             // a count far beyond the value
    "c0 0005 02aabbccdd",          // MAC address too short
    "c0 0007 02aabbccdd0102",      // MAC address too long
    "c1 0002 0203",                // message type too long
};

TEST(TunnelingWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(TunnelingFields, BssesKeepTheirOrder) {
    auto r = decode<tlv_assoc_status_notif>(hex("bf 000f 02  3c2eff000001 01  3c2eff000002 00"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->nbr_bssid, 2);
    EXPECT_EQ(r->data[0].bssid[5], 0x01);
    EXPECT_EQ(r->data[0].association_allowance, 1);
    EXPECT_EQ(r->data[1].bssid[5], 0x02);
    EXPECT_EQ(r->data[1].association_allowance, 0);

    auto none = decode<tlv_assoc_status_notif>(hex("bf 0001 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->data, nullptr);

    auto source = decode<tlv_source_info>(hex("c0 0006 02aabbccdd01"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->mac[0], 0x02);
    EXPECT_EQ(source->mac[5], 0x01);

    auto type = decode<tlv_tunnel_msg_type>(hex("c1 0001 04"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->tunnel_protocol_type, 4);
}

TEST(TunnelingFields, AllBssesACountCanHoldAreSent) {
    std::vector<tlv_assoc_status_notif_bss> bsses(255);
    for (size_t i = 0; i < bsses.size(); ++i) {
        // The index goes into the last address byte and its low bit into the allowance, so that a
        // lost or shifted entry shows: entry 253 must come back with allowance 1, entry 254 with
        // address byte 254.
        bsses[i].bssid[5] = static_cast<uint8_t>(i);
        bsses[i].association_allowance = static_cast<uint8_t>(i & 1);
    }
    tlv_assoc_status_notif record{MAP_TLV_ASSOCIATION_STATUS_NOTIF, 0, 255, bsses.data()};
    auto wire = encode(&record);
    ASSERT_TRUE(wire.has_value());
    ASSERT_EQ(wire->size(), 3U + 1 + 7 * 255);
    auto back = decode<tlv_assoc_status_notif>(*wire);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->nbr_bssid, 255);
    EXPECT_EQ(back->data[254].bssid[5], 254);
    EXPECT_EQ(back->data[253].association_allowance, 1);

    // A count of 255 with no array behind it must be refused, and without any message.
    record.data = nullptr;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

// A tunneled TLV whose value is `length` bytes counting up from 0.
Bytes tunneled(size_t length) {
    Bytes wire = {MAP_TLV_TUNNELED, static_cast<uint8_t>(length >> 8),
                  static_cast<uint8_t>(length)};
    // The cast wraps the pattern every 256 bytes, so byte 65534 of a long frame is 254.
    for (size_t i = 0; i < length; ++i) wire.push_back(static_cast<uint8_t>(i));
    return wire;
}

TEST(TunnelingFields, TheFrameIsTheWholeValue) {
    auto r = decode<tlv_tunneled>(tunneled(100));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 100);
    ASSERT_NE(r->frame_body, nullptr);
    EXPECT_EQ(r->frame_body[0], 0);
    EXPECT_EQ(r->frame_body[99], 99);
    const auto wire = encode(r.get());
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(wire->size(), 103U);
    EXPECT_EQ(*wire, tunneled(100));
}

TEST(TunnelingFields, TheEncoderSendsTlvLenBytesOfTheFrame) {
    std::vector<uint8_t> frame(8);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    // The buffer holds 8 bytes and tlv_len says 5, so only bytes 0 to 4 may be sent. The record
    // does not carry the size of the buffer: whoever fills it must keep tlv_len within the frame.
    tlv_tunneled record{MAP_TLV_TUNNELED, 5, frame.data()};
    EXPECT_EQ(encode(&record), tunneled(5));

    // An empty frame is sent, but not taken back.
    tlv_tunneled empty{MAP_TLV_TUNNELED, 0, nullptr};
    const auto wire = encode(&empty);
    EXPECT_EQ(wire, hex("c2 0000"));
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(*wire), nullptr); }),
              "[map_get_tlv_cstruct:N]Empty tlv\n");

    // A null frame goes with tlv_len 0 alone; with 5 bytes promised the encoder has to refuse.
    tlv_tunneled missing{MAP_TLV_TUNNELED, 5, nullptr};
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&missing), std::nullopt); }), "");
}

TEST(TunnelingFields, TunneledRecordsCompareByTheirLengthToo) {
    std::vector<uint8_t> frame = {1, 2, 3, 4};
    std::vector<uint8_t> copy = frame;
    tlv_tunneled a{MAP_TLV_TUNNELED, 4, frame.data()};
    // The frames lie in different buffers, so equality has to come from the bytes and not from the
    // pointers.
    tlv_tunneled b{MAP_TLV_TUNNELED, 4, copy.data()};
    auto *pa = reinterpret_cast<uint8_t *>(&a);
    auto *pb = reinterpret_cast<uint8_t *>(&b);
    EXPECT_TRUE(map_compare_tlv_cstructs(pa, pb));
    // The first 3 bytes still match; the length alone makes the records differ.
    b.tlv_len = 3;
    EXPECT_FALSE(map_compare_tlv_cstructs(pa, pb));

    // For the other types of the family tlv_len takes no part.
    tlv_source_info s1{MAP_TLV_SOURCE_INFO, 6, {1, 2, 3, 4, 5, 6}};
    tlv_source_info s2{MAP_TLV_SOURCE_INFO, 99, {1, 2, 3, 4, 5, 6}};
    EXPECT_TRUE(map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&s1),
                                         reinterpret_cast<uint8_t *>(&s2)));
}

TEST(TunnelingFields, FramesAbove65532BytesDecodeButAreNotSent) {
    auto largest = decode<tlv_tunneled>(tunneled(65532));
    ASSERT_NE(largest, nullptr);
    // The encoder's limit is on the whole TLV: 65532 bytes of value and 3 of header make 65535.
    // The length field can announce 65535 bytes of value and the decoder takes that many, so a
    // record can be decoded and still not be sendable.
    const auto wire = encode(largest.get());
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(wire->size(), 65535U);

    auto r = decode<tlv_tunneled>(tunneled(65535));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 65535);
    EXPECT_EQ(r->frame_body[65534], static_cast<uint8_t>(65534));
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(r.get()), std::nullopt); }), "");
}

TEST(TunnelingFields, EveryAllocationSiteSaysInsufficientMemory) {
    // The record and its array (or frame), then the record alone.
    const std::pair<Bytes, size_t> cases[] = {
        {hex("bf 0008 01 3c2eff000001 01"), 2},
        {tunneled(4), 2},
        {hex("c0 0006 02aabbccdd01"), 1},
        {hex("c1 0001 02"), 1},
    };
    for (const auto &c : cases) {
        const Bytes &wire = c.first;
        SCOPED_TRACE(wire[0]);
        // Decoding must give one message for each allocation that is made to fail, so the expected
        // list repeats the text c.second times. The encoder is held to a single text for each of
        // these types.
        expect_decoder_texts(wire, std::vector<std::string>(c.second, "Insufficient memory!\n"));
        expect_encoder_text(wire, "Insufficient memory!\n");
    }
}

}  // namespace
}  // namespace corvex::testing
