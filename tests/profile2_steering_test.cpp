// Profile-2 steering and association policy TLVs: wire vectors in both directions, the
// flags bytes, the per-target reason code and the out-of-memory texts.
#include <gtest/gtest.h>

#include <cstddef>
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

// Tests the codec of the Profile-2 steering request, the unsuccessful association policy and the
// status and reason codes. Tables of hex strings drive the shared helpers for round trips, short
// values and empty values; the field tests then pin down single bytes and bits. The steering
// request is the involved one: 11 fixed bytes, a counted list of 6-byte stations and a counted
// list of 9-byte targets, so even an empty request has 13 value bytes. Flags are held in whole
// bytes in the records but travel as single bits, and several tests check that narrowing.
const RoundTrip kRoundTrips[] = {
    {"steering request without stations or targets", "c3 000d 02aabbccdd01 e0 000a 0064 00 00",
     nullptr},
    {"steering request, two stations and one target",
     "c3 0022 02aabbccdd01 80 000a 0064 02 3c2eff000001 3c2eff000002 01 02aabbccdd02 73 24 05",
     nullptr},
    {"steering request, targets without stations",
     "c3 0016 02aabbccdd01 20 0000 0000 00 01 02aabbccdd02 51 24 07", nullptr},
    {"steering request, reserved flag bits are not sent", "c3 000d 02aabbccdd01 ff 000a 0064 00 00",
     "c3 000d 02aabbccdd01 e0 000a 0064 00 00"},
    {"steering request, bytes after the last target are ignored",
     "c3 0018 02aabbccdd01 40 000a 0064 00 01 02aabbccdd02 51 24 07 eeee",
     "c3 0016 02aabbccdd01 40 000a 0064 00 01 02aabbccdd02 51 24 07"},
    {"unsuccessful association policy", "c4 0005 80 0000003c", nullptr},
    {"unsuccessful association policy, reserved bits are not sent", "c4 0005 ff 0000003c",
     "c4 0005 80 0000003c"},
    {"unsuccessful association policy, report bit clear", "c4 0005 7f ffffffff",
     "c4 0005 00 ffffffff"},
    {"unsuccessful association policy, bytes after the rate are ignored", "c4 0006 80 0000003c ee",
     "c4 0005 80 0000003c"},
    {"status code", "c9 0002 0011", nullptr},
    {"status code, bytes after the code are ignored", "c9 0003 0011 ff", "c9 0002 0011"},
    {"reason code", "ca 0002 ffff", nullptr},
    {"reason code, bytes after the code are ignored", "ca 0004 0102 0304", "ca 0002 0102"},
};

// Reserved bits vanish on the way back: flags 0xff return as 0xe0 in a steering request, which has
// three flags, and as 0x80 in the association policy, which has one.
TEST(Profile2SteeringWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Several rows stop just before a count or a closing byte. In `c3 0012 ... 01 3c2eff000001` the
// station list is complete, and what is missing is the target count, which is required even when
// there are no targets. The `c3 001e` row has one whole target and a second one that lacks its
// reason code: 13 + 9 + 8 = 30.
const char *const kSilentRejections[] = {
    "c3 0006 02aabbccdd01",                                        // flags byte missing
    "c3 000a 02aabbccdd01 e0 000a 00",                             // timer cut short
    "c3 000c 02aabbccdd01 e0 000a 0064 00",                        // target count missing
    "c3 0012 02aabbccdd01 e0 000a 0064 02 3c2eff000001",           // second station missing
    "c3 0012 02aabbccdd01 e0 000a 0064 01 3c2eff000001",           // target count after a station
    "c3 0015 02aabbccdd01 e0 000a 0064 00 01 02aabbccdd02 73 24",  // reason code missing
    "c3 001e 02aabbccdd01 e0 000a 0064 00 02 02aabbccdd02 73 24 05 02aabbccdd03 73 24",
    "c4 0001 80",         // rate missing
    "c4 0004 80 000000",  // rate cut short
    "c9 0001 00",         // code cut short
    "ca 0001 00",         // code cut short
};

TEST(Profile2SteeringWire, ValuesShorterThanTheirFieldsAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// An empty value is reported by the same text for all four types, before any field is looked at.
TEST(Profile2SteeringWire, EmptyValuesAreReported) {
    for (const char *text : {"c3 0000", "c4 0000", "c9 0000", "ca 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(Profile2SteeringFields, SteeringRequestFieldsKeepTheirPositions) {
    // The flags byte is the seventh value byte; the window starts at the eighth.
    auto r =
        decode<tlv_profile2_steer_req>(hex("c3 0022 02aabbccdd01 40 000a 0164 02 "
                                           "3c2eff000001 3c2eff000002 01 02aabbccdd02 73 24 05"));
    ASSERT_NE(r, nullptr);
    // 13 fixed bytes and counts, two stations of 6 and one target of 9 make 34, or 0x22.
    EXPECT_EQ(r->tlv_len, 34);
    EXPECT_EQ(Bytes(r->bssid, r->bssid + 6), hex("02aabbccdd01"));
    // 0x40 sets the middle flag only, so a decoder that mixes up the three bits fails on one of
    // these lines.
    EXPECT_EQ(r->req_mode, 0);
    EXPECT_EQ(r->btm_imminent_bit, 1);
    EXPECT_EQ(r->btm_abridged_bit, 0);
    EXPECT_EQ(r->steering_opt_win, 10);
    // The two bytes of 0x0164 differ and are both nonzero, so a swapped or shortened read would
    // show; the window's 0x000a alone would hide a lost high byte.
    EXPECT_EQ(r->btm_dis_timer, 0x0164);
    ASSERT_EQ(r->sta_list_count, 2);
    EXPECT_EQ(Bytes(r->sta_mac[0].mac, r->sta_mac[0].mac + 6), hex("3c2eff000001"));
    EXPECT_EQ(Bytes(r->sta_mac[1].mac, r->sta_mac[1].mac + 6), hex("3c2eff000002"));
    // The target count has no fixed place. It follows the stations, here at value byte 12 + 2 × 6
    // = 24 counted from zero.
    ASSERT_EQ(r->target_bssid_count, 1);
    const auto &target = r->target_data[0];
    EXPECT_EQ(Bytes(target.bssid, target.bssid + 6), hex("02aabbccdd02"));
    EXPECT_EQ(target.bss_op_class, 0x73);
    EXPECT_EQ(target.bss_ch, 0x24);
    EXPECT_EQ(target.reason_code, 0x05);

    auto none = decode<tlv_profile2_steer_req>(hex("c3 000d 02aabbccdd01 e0 000a 0064 00 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->sta_list_count, 0);
    // Both lists are empty, and each pointer is null independently of the other.
    EXPECT_EQ(none->sta_mac, nullptr);
    EXPECT_EQ(none->target_bssid_count, 0);
    EXPECT_EQ(none->target_data, nullptr);
}

TEST(Profile2SteeringFields, SteeringFlagsSitInTheTopThreeBits) {
    struct Flags {
        uint8_t byte, req_mode, imminent, abridged;
    };
    // Single bits come first, then two mixed patterns. 0x1F sets just the five reserved bits and
    // must give three zeros; 0xBF clears just the middle flag and must give 1, 0, 1.
    for (const Flags c : {Flags{0xE0, 1, 1, 1}, Flags{0x80, 1, 0, 0}, Flags{0x40, 0, 1, 0},
                          Flags{0x20, 0, 0, 1}, Flags{0x1F, 0, 0, 0}, Flags{0xBF, 1, 0, 1}}) {
        SCOPED_TRACE(c.byte);
        Bytes wire = hex("c3 000d 02aabbccdd01 00 000a 0064 00 00");
        // Header of 3 bytes plus the 6-byte BSSID: the flags byte is at index 9 of the whole wire.
        wire[3 + 6] = c.byte;
        auto r = decode<tlv_profile2_steer_req>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->req_mode, c.req_mode);
        EXPECT_EQ(r->btm_imminent_bit, c.imminent);
        EXPECT_EQ(r->btm_abridged_bit, c.abridged);
    }

    // Only the low bit of each flag travels.
    for (const Flags c : {Flags{0x80, 1, 0, 0}, Flags{0x00, 2, 0, 0}, Flags{0x60, 0, 3, 1},
                          Flags{0xA0, 3, 2, 5}, Flags{0x00, 0xFE, 0xFE, 0xFE}}) {
        SCOPED_TRACE(c.byte);
        tlv_profile2_steer_req r{};
        r.tlv_type = MAP_TLV_PROFILE2_STEERING_REQ;
        r.req_mode = c.req_mode;
        r.btm_imminent_bit = c.imminent;
        r.btm_abridged_bit = c.abridged;
        auto wire = encode(&r);
        ASSERT_TRUE(wire.has_value());
        // Zeroed counts leave the smallest request, 13 value bytes after the header, which is also
        // what makes index 9 valid below.
        ASSERT_EQ(wire->size(), 16U);
        EXPECT_EQ((*wire)[3 + 6], c.byte);
    }
}

TEST(Profile2SteeringFields, FullListsOfStationsAndTargets) {
    std::vector<tlv_profile2_steer_req_sta> stations(255);
    std::vector<tlv_profile2_steer_req_target> targets(255);
    // The reason code runs against the index while the address runs with it, so the last target
    // holds 254 and 1. Equal values could not reveal a mix-up of the two.
    for (size_t i = 0; i < 255; ++i) {
        stations[i].mac[5] = static_cast<uint8_t>(i);
        targets[i].bssid[5] = static_cast<uint8_t>(i);
        targets[i].reason_code = static_cast<uint8_t>(255 - i);
    }
    // The record points at two separate vectors, and both must outlive the encoding and the
    // comparison below.
    tlv_profile2_steer_req r{};
    r.tlv_type = MAP_TLV_PROFILE2_STEERING_REQ;
    r.sta_list_count = 255;
    r.sta_mac = stations.data();
    r.target_bssid_count = 255;
    r.target_data = targets.data();
    auto wire = encode(&r);
    ASSERT_TRUE(wire.has_value());
    // Each index adds a 6-byte station and a 9-byte target: 13 + 15 × 255 = 3838.
    const size_t value_length = 13 + 15 * 255;
    ASSERT_EQ(wire->size(), 3 + value_length);
    // Rebuilds the length from the header, high byte first. 3838 is 0x0EFE, so both bytes are
    // needed, and a length cut to 8 bits would give 254.
    EXPECT_EQ((*wire)[1] << 8 | (*wire)[2], value_length);

    auto back = decode<tlv_profile2_steer_req>(*wire);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->sta_list_count, 255);
    ASSERT_EQ(back->target_bssid_count, 255);
    EXPECT_EQ(back->sta_mac[254].mac[5], 254);
    EXPECT_EQ(back->target_data[254].bssid[5], 254);
    EXPECT_EQ(back->target_data[254].reason_code, 1);
    // Covers the entries between the first and the last, which the checks above do not touch.
    EXPECT_TRUE(map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&r),
                                         reinterpret_cast<uint8_t *>(back.get())));
}

TEST(Profile2SteeringFields, PolicyAndCodes) {
    auto policy = decode<tlv_unsuccess_assoc_policy>(hex("c4 0005 80 0000003c"));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->report, 1);
    EXPECT_EQ(policy->max_reporting_rate, 60U);
    // All bits but the report bit are set, so 0 shows that the reserved ones are ignored. The four
    // bytes of the rate all differ, which fixes their order.
    auto quiet = decode<tlv_unsuccess_assoc_policy>(hex("c4 0005 7f 0102030a"));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->report, 0);
    EXPECT_EQ(quiet->max_reporting_rate, 0x0102030AU);

    // Again the low bit counts: 3 is sent as 0x80, 2 as 0x00.
    for (const auto &[report, byte] : {std::pair<uint8_t, uint8_t>{3, 0x80}, {2, 0x00}}) {
        tlv_unsuccess_assoc_policy r{MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY, 0, report, 7};
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(encode(&r), (Bytes{0xc4, 0x00, 0x05, byte, 0, 0, 0, 7}));
    }

    // Both codes are plain 16-bit numbers, high byte first: 0x0011 is 17, and 0x0102 would read as
    // 0x0201 if the bytes were swapped.
    auto status = decode<tlv_status_code>(hex("c9 0002 0011"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->status_code, 17);
    auto reason = decode<tlv_reason_code>(hex("ca 0002 0102"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->reason_code, 0x0102);
    tlv_status_code code{MAP_TLV_STATUS_CODE, 0, 17};
    EXPECT_EQ(encode(&code), hex("c9 0002 0011"));
}

// Every allocation site of these formats prints the same variant.
TEST(Profile2SteeringFields, OutOfMemoryTexts) {
    // The steering row fills both lists so that its three allocations are all reached; with an
    // empty station or target list the count would have to drop.
    const CommonTextCase cases[] = {
        {"c3 0022 02aabbccdd01 80 000a 0064 02 3c2eff000001 3c2eff000002 01 02aabbccdd02 73 24 05",
         3},  // the record, the stations, the targets
        {"c4 0005 80 0000003c", 1},
        {"c9 0002 0011", 1},
        {"ca 0002 0011", 1},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
