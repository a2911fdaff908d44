// Client TLVs: wire vectors in both directions, the fixed lengths, the frame body that
// carries its own length, and the association event bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "test_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Checks decoding and encoding of the client TLVs, types 90, 91, 92 and 95. Three of them have a
// fixed length, so their vectors probe one byte less and one byte more. The capability report, 91,
// is the variable one: result code 0 may be followed by a frame body whose first byte counts the
// whole body including itself, and another code has no body at all. That rule returns in decoding,
// encoding and release, so a change to one of the three has to be matched in the others.
const RoundTrip kRoundTrips[] = {
    {"client info", "90 000c 3c2eff000001 02aabbccdd01", nullptr},
    {"capability report, a result code without a frame body", "91 0001 01", nullptr},
    {"capability report, a result code ignores what follows it", "91 0003 07 aabb", "91 0001 07"},
    {"capability report, a frame body", "91 0006 00 05aabbccdd", nullptr},
    {"capability report, bytes after the frame body are ignored", "91 0006 00 03aabbccdd",
     "91 0004 00 03aabb"},
    {"capability report, a frame body of its length byte alone", "91 0002 00 01", nullptr},
    {"capability report, a frame body of length 0 sends nothing of it", "91 0002 00 00",
     "91 0001 00"},
    {"capability report, result code 0 and no length byte", "91 0001 00", nullptr},
    {"association event, joined", "92 000d 3c2eff000001 02aabbccdd01 80", nullptr},
    {"association event, reserved bits are not sent", "92 000d 3c2eff000001 02aabbccdd01 ff",
     "92 000d 3c2eff000001 02aabbccdd01 80"},
    {"association event, left", "92 000d 3c2eff000001 02aabbccdd01 7f",
     "92 000d 3c2eff000001 02aabbccdd01 00"},
    {"STA MAC address", "95 0006 3c2eff000001", nullptr},
};

TEST(ClientsWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// The fixed types insist on exactly 12, 13 and 6 bytes. The capability report tolerates extra
// bytes after the body but not missing ones: in 00 02 the body claims two bytes, its length byte
// included, and only that byte is there.
const char *const kSilentRejections[] = {
    "90 000b 3c2eff000001 02aabbccdd",          // client info one short
    "90 000d 3c2eff000001 02aabbccdd01 00",     // client info one long
    "91 0003 00 05aa",                          // frame body longer than the value
    "91 0002 00 02",                            // frame body of two with one byte left
    "92 000c 3c2eff000001 02aabbccdd01",        // association event one short
    "92 000e 3c2eff000001 02aabbccdd01 80 00",  // association event one long
    "95 0005 3c2eff0000",                       // STA MAC one short
    "95 0007 3c2eff000001 00",                  // STA MAC one long
};

TEST(ClientsWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// Zero is simply a wrong length for the fixed types, so they fail as quietly as on other wrong
// lengths. The capability report has no fixed length to compare with and reports the empty value
// instead.
TEST(ClientsWire, EmptyValuesAreRejectedAndOnlyTheCapabilityReportSaysSo) {
    const std::pair<const char *, const char *> cases[] = {
        {"90 0000", ""},
        {"91 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"92 0000", ""},
        {"95 0000", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(hex(c.first)), nullptr); }), c.second);
    }
}

// The two records send their addresses in opposite order. The same twelve bytes give 3c.. as the
// BSSID in client info, but as the client address in the association event. Both addresses are six
// bytes long, so a mix-up would pass each length check and show up only here.
TEST(ClientsFields, AddressesKeepTheirOrder) {
    auto info = decode<tlv_client_info>(hex("90 000c 3c2eff000001 02aabbccdd01"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->tlv_len, 12);
    EXPECT_EQ(info->bssid[0], 0x3c);
    EXPECT_EQ(info->bssid[5], 0x01);
    EXPECT_EQ(info->client_addr[0], 0x02);
    EXPECT_EQ(info->client_addr[5], 0x01);

    auto event = decode<tlv_client_assoc_event>(hex("92 000d 3c2eff000001 02aabbccdd01 80"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->client_addr[0], 0x3c);
    EXPECT_EQ(event->bssid[0], 0x02);
    EXPECT_EQ(event->assoc_event, 1);
    EXPECT_EQ(event->reserved, 0) << "the decoder leaves it unset";

    // 0x7f has every bit set except the top one, the bit that carries the event, so it has to read
    // as 0.
    auto left = decode<tlv_client_assoc_event>(hex("92 000d 3c2eff000001 02aabbccdd01 7f"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->assoc_event, 0);

    auto sta = decode<tlv_sta_mac>(hex("95 0006 3c2eff000001"));
    ASSERT_NE(sta, nullptr);
    EXPECT_EQ(sta->addr[0], 0x3c);
    EXPECT_EQ(sta->addr[5], 0x01);
}

TEST(ClientsFields, OnlyTheLowBitOfTheAssociationEventTravels) {
    // The low bit of the member moves to the top bit of the byte: 3 has it set and gives 0x80,
    // while 2 does not and gives 0x00.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0x00}, {1, 0x80}, {2, 0x00}, {3, 0x80}};
    for (const auto &[event, byte] : cases) {
        SCOPED_TRACE(event);
        // The reserved member is filled with ones to show that none of them reach the wire.
        tlv_client_assoc_event record{MAP_TLV_CLIENT_ASSOCIATION_EVENT, 0, {}, {}, event, 0xFF};
        auto wire = encode(&record);
        ASSERT_TRUE(wire.has_value());
        ASSERT_EQ(wire->size(), 3U + 13U);
        EXPECT_EQ(wire->back(), byte);
    }
}

TEST(ClientsFields, FrameBodyStartsWithItsOwnLength) {
    auto full = decode<tlv_client_cap_report>(hex("91 0006 00 05aabbccdd"));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->result_code, 0);
    ASSERT_NE(full->frame_body, nullptr);
    // The stored body keeps its length byte, so five bytes are compared, starting with the 05
    // itself.
    EXPECT_EQ(Bytes(full->frame_body, full->frame_body + 5), hex("05aabbccdd"));

    // Five bytes follow the result code, but the body counts only three, so the record holds 03 aa
    // bb.
    auto cut = decode<tlv_client_cap_report>(hex("91 0006 00 03aabbccdd"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(Bytes(cut->frame_body, cut->frame_body + 3), hex("03aabb"));

    // An empty body is one byte holding 0, so the encoder can read its length from it.
    for (const char *empty : {"91 0002 00 00", "91 0001 00"}) {
        SCOPED_TRACE(empty);
        auto r = decode<tlv_client_cap_report>(hex(empty));
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->frame_body, nullptr);
        EXPECT_EQ(r->frame_body[0], 0);
    }

    // Under result code 0 these bytes would be rejected, since 05 asks for five bytes and two are
    // left. With code 1 they are not examined, and the decode succeeds without a body.
    auto refused = decode<tlv_client_cap_report>(hex("91 0003 01 0511"));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->result_code, 1);
    EXPECT_EQ(refused->frame_body, nullptr);
}

TEST(ClientsFields, OnlyResultCodeZeroOwnsAndSendsAFrameBody) {
    // With another result code the body is neither sent nor released.
    uint8_t body[] = {3, 0xaa, 0xbb};
    tlv_client_cap_report record{MAP_TLV_CLIENT_CAPABILITY_REPORT, 0, 2, body};
    EXPECT_EQ(encode(&record), hex("91 0001 02"));
    // The body is a stack array, so releasing it would be an error in itself. The unchanged block
    // count shows that the pointer was left alone.
    const long before = live_blocks();
    tlv_free_internal_members(reinterpret_cast<uint8_t *>(&record));
    EXPECT_EQ(live_blocks(), before);

    // The same pointer now counts as the record's own body. The encoder reads 3 from its first
    // byte and sends 1 + 3 = 4 bytes. From here on the record must not go through the library's
    // release, which would take the stack array for a heap block.
    record.result_code = 0;
    EXPECT_EQ(encode(&record), hex("91 0004 00 03aabb"));

    // Without a body there is no length to send.
    record.frame_body = nullptr;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

TEST(ClientsFields, OutOfMemoryTexts) {
    const std::string oom = "Insufficient memory!\n";
    // The sites list one text per decoder allocation, in the order they happen. An empty string
    // stands for an allocation whose failure prints nothing.
    struct Case {
        const char *wire;
        std::vector<std::string> sites;
    };
    const Case cases[] = {
        {"90 000c 3c2eff000001 02aabbccdd01", {oom}},
        {"91 0006 00 05aabbccdd", {oom, ""}},  // the frame body fails without a word
        {"91 0001 00", {oom, ""}},             // an empty frame body is allocated as well
        {"92 000d 3c2eff000001 02aabbccdd01 80", {oom}},
        {"95 0006 3c2eff000001", {oom}},
    };
    for (const auto &c : cases) {
        expect_decoder_texts(c.wire, c.sites);
        // The encoder is checked apart from the decoder's sites, with the same text for each
        // record, including the one whose body allocation fails silently while decoding.
        expect_encoder_text(c.wire, oom);
    }
}

}  // namespace
}  // namespace corvex::testing
