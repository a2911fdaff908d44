// Steering and association control TLVs: wire vectors in both directions, the mode byte,
// 16-bit fields, the target BSSID that depends on the status code, full lists and the
// exact lengths of the backhaul values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// The value is 33 bytes (0x21): BSSID 6, mode byte 1, two 16-bit fields 4, station count 1, two
// stations 12, target count 1 and one target of 8 (BSSID, operating class, channel). The length in
// the header leaves out the 3 bytes of type and length.
const char *const kTwoStationsOneTarget =
    "9b 0021 02aabbccdd01 80 0064 00c8  02 3c2eff000001 3c2eff000002  01 02aabbccdd02 73 24";
// 28 bytes of value (0x1c): BSSID 6, control byte 1, validity period 2, station count 1, then
// three stations of 6 bytes each.
const char *const kThreeClients =
    "9d 001c 02aabbccdd01 01 012c 03 3c2eff000001 3c2eff000002 3c2eff000003";

// The third text is given in the rows where the encoding differs from what was received. Reserved
// mode bits, bytes after the last list entry and a target behind status 0 are all accepted on
// input but dropped on output, and the length shrinks to match: 0x0f becomes 0x0d when the two
// trailing bytes go.
const RoundTrip kRoundTrips[] = {
    {"steering request without stations or targets", "9b 000d 02aabbccdd01 e0 0102 0304 00 00",
     nullptr},
    {"steering request, two stations and one target", kTwoStationsOneTarget, nullptr},
    {"steering request, reserved mode bits are not sent", "9b 000d 02aabbccdd01 1f 0000 0000 00 00",
     "9b 000d 02aabbccdd01 00 0000 0000 00 00"},
    {"steering request, bytes after the last target are ignored",
     "9b 000f 02aabbccdd01 40 0000 0000 00 00 ffff", "9b 000d 02aabbccdd01 40 0000 0000 00 00"},
    {"BTM report, accepted: no target BSSID", "9c 000d 02aabbccdd01 3c2eff000001 00", nullptr},
    {"BTM report, status 6: the target BSSID follows",
     "9c 0013 02aabbccdd01 3c2eff000001 06 02aabbccdd02", nullptr},
    {"BTM report, accepted: what follows the status is ignored",
     "9c 0013 02aabbccdd01 3c2eff000001 00 02aabbccdd02", "9c 000d 02aabbccdd01 3c2eff000001 00"},
    {"association control, three stations", kThreeClients, nullptr},
    {"association control without stations", "9d 000a 02aabbccdd01 00 0000 00", nullptr},
    {"association control, bytes after the last station are ignored",
     "9d 0011 02aabbccdd01 00 0000 01 3c2eff000001 ee",
     "9d 0010 02aabbccdd01 00 0000 01 3c2eff000001"},
    {"backhaul steering request", "9e 000e 3c2eff000001 02aabbccdd01 73 24", nullptr},
    {"backhaul steering response", "9f 000d 3c2eff000001 02aabbccdd01 01", nullptr},
};

TEST(SteeringWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// In each vector the declared length matches the bytes that follow, so what is refused is a value
// too short for its own fields or counts, not a header that disagrees with its data. The two
// backhaul types are also refused when one byte too long, whereas the other three types ignore
// trailing bytes.
const char *const kSilentRejections[] = {
    "9b 0006 02aabbccdd01",                                     // mode byte missing
    "9b 0009 02aabbccdd01 e0 0102",                             // timer missing
    "9b 000c 02aabbccdd01 e0 0102 0304 00",                     // target count missing
    "9b 0010 02aabbccdd01 e0 0102 0304 01 3c2eff00",            // station cut short
    "9b 0012 02aabbccdd01 e0 0102 0304 01 3c2eff000001",        // target count after it
    "9b 0014 02aabbccdd01 e0 0102 0304 00 01 02aabbccdd02 73",  // target channel missing
    "9c 000c 02aabbccdd01 3c2eff000001",                        // status code missing
    "9d 0009 02aabbccdd01 01 012c",                             // station count missing
    "9d 0010 02aabbccdd01 01 012c 02 3c2eff000001",             // second station missing
    "9e 0000",                                                  // exact length 14
    "9e 000d 3c2eff000001 02aabbccdd01 73",                     //
    "9e 000f 3c2eff000001 02aabbccdd01 73 24 00",               //
    "9f 0000",                                                  // exact length 13
    "9f 000c 3c2eff000001 02aabbccdd01",                        //
    "9f 000e 3c2eff000001 02aabbccdd01 01 00",                  //
};

TEST(SteeringWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// An empty value has a diagnostic of its own only for the three types of variable length. Empty
// backhaul values belong to the silent rejections, because there zero is just another wrong
// length. N stands for the position number, which the capture helper replaces so that the text
// does not depend on where the message is raised.
TEST(SteeringWire, EmptyVariableValuesAreReported) {
    for (const char *text : {"9b 0000", "9c 0000", "9d 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(SteeringFields, RequestListsKeepTheirPositions) {
    // The decode helper frees its copy of the wire before it returns, so the lists read below have
    // to live in the record's own storage, not point into the input.
    auto r = decode<tlv_steer_Req>(hex(kTwoStationsOneTarget));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 33);
    EXPECT_EQ(r->bssid[0], 0x02);
    EXPECT_EQ(r->bssid[5], 0x01);
    EXPECT_EQ(r->steer_opp_window, 100);
    EXPECT_EQ(r->btm_disassoc_timer, 200);
    ASSERT_EQ(r->sta_list_cnt, 2);
    EXPECT_EQ(r->steering_req_macs[0].addr[0], 0x3c);
    EXPECT_EQ(r->steering_req_macs[0].addr[5], 0x01);
    EXPECT_EQ(r->steering_req_macs[1].addr[5], 0x02);
    ASSERT_EQ(r->target_bssid_list_cnt, 1);
    const auto &target = r->steering_req_target_bssids[0];
    EXPECT_EQ(target.bssid[5], 0x02);
    EXPECT_EQ(target.op_class, 0x73);
    EXPECT_EQ(target.channel, 0x24);

    // The two bytes of each 16-bit field differ here, so a swapped order would show; 0x0064 and
    // 0x00c8 above also check the values in decimal. A count of 0 must leave a null list pointer,
    // not an empty allocation.
    auto none = decode<tlv_steer_Req>(hex("9b 000d 02aabbccdd01 e0 0102 0304 00 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->steer_opp_window, 0x0102);
    EXPECT_EQ(none->btm_disassoc_timer, 0x0304);
    EXPECT_EQ(none->sta_list_cnt, 0);
    EXPECT_EQ(none->steering_req_macs, nullptr);
    EXPECT_EQ(none->target_bssid_list_cnt, 0);
    EXPECT_EQ(none->steering_req_target_bssids, nullptr);
}

// The flags sit in bits 7, 6 and 5, and the low five bits are reserved. For example 0xBF is 1011
// 1111: request mode 1, disassociation imminent 0, abridged 1, with the five reserved ones
// dropped.
TEST(SteeringFields, ModeByteCarriesThreeFlagsAtTheTop) {
    struct Decoded {
        uint8_t byte, request_mode, disassoc_imminent, abridged;
    };
    for (const Decoded c :
         {Decoded{0xE0, 1, 1, 1}, Decoded{0x1F, 0, 0, 0}, Decoded{0x80, 1, 0, 0},
          Decoded{0x40, 0, 1, 0}, Decoded{0x20, 0, 0, 1}, Decoded{0xBF, 1, 0, 1}}) {
        SCOPED_TRACE(c.byte);
        Bytes wire = hex("9b 000d 02aabbccdd01 00 0000 0000 00 00");
        // The mode byte follows the 3-byte header and the 6-byte BSSID, at offset 9.
        wire[3 + 6] = c.byte;
        auto r = decode<tlv_steer_Req>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->request_mode, c.request_mode);
        EXPECT_EQ(r->btm_disassoc_imminent, c.disassoc_imminent);
        EXPECT_EQ(r->btm_abridged, c.abridged);
        EXPECT_EQ(r->reserved, 0) << "the decoder leaves it unset";
    }

    // Only the low bit of each flag travels; `reserved` is not sent at all.
    struct Encoded {
        uint8_t request_mode, disassoc_imminent, abridged, reserved, byte;
    };
    // In the second case 2 has its low bit clear and 3 has it set, so only bit 6 is sent: 0x40. A
    // flag that was shifted without being masked would spill into its neighbours. The first and
    // third cases fill `reserved` to show that it adds nothing to the byte.
    for (const Encoded c : {Encoded{1, 1, 1, 0xFF, 0xE0}, Encoded{2, 3, 0, 0, 0x40},
                            Encoded{1, 0, 1, 0x1F, 0xA0}, Encoded{0, 0, 0xFF, 0, 0x20}}) {
        SCOPED_TRACE(c.byte);
        // Value initialisation gives zero counts with null lists, which leaves the fixed part of
        // the value: 6 + 1 + 2 + 2 + 1 + 1 = 13 bytes.
        tlv_steer_Req request{};
        // The type has to be set before encoding, since the record's first byte selects the
        // encoder.
        request.tlv_type = MAP_TLV_STEERING_REQUEST;
        request.request_mode = c.request_mode;
        request.btm_disassoc_imminent = c.disassoc_imminent;
        request.btm_abridged = c.abridged;
        request.reserved = c.reserved;
        auto wire = encode(&request);
        ASSERT_TRUE(wire.has_value());
        ASSERT_EQ(wire->size(), 3U + 13U);
        EXPECT_EQ((*wire)[3 + 6], c.byte);
    }
}

TEST(SteeringFields, SixteenBitFieldsTravelBigEndian) {
    tlv_steer_Req request{};
    request.tlv_type = MAP_TLV_STEERING_REQUEST;
    request.steer_opp_window = 0x0102;
    request.btm_disassoc_timer = 0x0304;
    // `tlv_len` is still 0 in this record, yet 000d is sent: the encoder works the length out from
    // the contents.
    EXPECT_EQ(encode(&request), hex("9b 000d 000000000000 00 0102 0304 00 00"));

    tlv_client_assoc_control_req control{};
    control.tlv_type = MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST;
    control.validity_period = 300;
    EXPECT_EQ(encode(&control), hex("9d 000a 000000000000 00 012c 00"));
}

// 255 is the most a one-byte count can hold. The target count comes after the stations, so it is
// found only if all 255 of them are stepped over correctly.
TEST(SteeringFields, FullListsOfStationsAndTargets) {
    std::vector<tlv_steer_Req_sta> stations(255);
    std::vector<tlv_steer_Req_target_bssid> targets(255);
    for (size_t i = 0; i < 255; ++i) {
        stations[i].addr[5] = static_cast<uint8_t>(i);
        // The index goes into both the last BSSID byte and the channel, so entry 254 can be
        // recognised at either end of its 8 bytes.
        targets[i] = {{0x02, 0, 0, 0, 0, static_cast<uint8_t>(i)}, 0x73, static_cast<uint8_t>(i)};
    }
    tlv_steer_Req request{};
    request.tlv_type = MAP_TLV_STEERING_REQUEST;
    request.sta_list_cnt = 255;
    // The record borrows the vectors' storage. It is a plain local, never handed to the releasing
    // owner, so the vectors must outlive the encoding and stay the only ones to free it.
    request.steering_req_macs = stations.data();
    request.target_bssid_list_cnt = 255;
    request.steering_req_target_bssids = targets.data();
    auto wire = encode(&request);
    ASSERT_TRUE(wire.has_value());
    // Each station takes 6 bytes and each target 8, hence 14 for a pair: 3 + 13 + 3570 = 3586
    // bytes.
    ASSERT_EQ(wire->size(), 3U + 13 + 14 * 255);
    auto back = decode<tlv_steer_Req>(*wire);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->sta_list_cnt, 255);
    EXPECT_EQ(back->steering_req_macs[254].addr[5], 254);
    ASSERT_EQ(back->target_bssid_list_cnt, 255);
    EXPECT_EQ(back->steering_req_target_bssids[254].bssid[5], 254);
    EXPECT_EQ(back->steering_req_target_bssids[254].channel, 254);

    std::vector<tlv_client_assoc_control_req_sta> clients(255);
    // Only the last station is marked; the others stay zero, so finding 0x3c at index 254 shows
    // that the whole list was walked.
    clients[254].addr[0] = 0x3c;
    tlv_client_assoc_control_req control{
        MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST, 0, {}, 0x01, 300, 255, clients.data()};
    auto control_wire = encode(&control);
    ASSERT_TRUE(control_wire.has_value());
    ASSERT_EQ(control_wire->size(), 3U + 10 + 6 * 255);
    auto control_back = decode<tlv_client_assoc_control_req>(*control_wire);
    ASSERT_NE(control_back, nullptr);
    EXPECT_EQ(control_back->assoc_control, 0x01);
    EXPECT_EQ(control_back->validity_period, 300);
    ASSERT_EQ(control_back->sta_list_cnt, 255);
    EXPECT_EQ(control_back->client_assoc_ctrl_req_stas[254].addr[0], 0x3c);
}

// Received, the target is taken whenever the value holds it, whatever the status: peers
// that name it in accepting reports and leave it out of rejecting ones are understood.
// Sent, it travels exactly when the status is not 0.
TEST(SteeringFields, TargetBssidIsReadWhenPresentAndSentWithANonZeroStatus) {
    struct Case {
        const char *wire;
        uint8_t status;
        // Zero can mean "none" because the targets in these vectors start with 0x02 and an unread
        // target stays all zero.
        uint8_t target_first;  // 0 when no target was read
        const char *sent;
    };
    // With status 6 and no target received, the record holds six zero bytes and sends them, so the
    // length grows from 0x0d to 0x13. In the last row 16 bytes of value leave 3 after the status,
    // short of the 6 a target needs.
    const Case cases[] = {
        {"9c 0013 02aabbccdd01 3c2eff000001 06 02aabbccdd02", 6, 0x02,
         "9c 0013 02aabbccdd01 3c2eff000001 06 02aabbccdd02"},
        {"9c 000d 02aabbccdd01 3c2eff000001 06", 6, 0,
         "9c 0013 02aabbccdd01 3c2eff000001 06 000000000000"},
        {"9c 0013 02aabbccdd01 3c2eff000001 00 02aabbccdd02", 0, 0x02,
         "9c 000d 02aabbccdd01 3c2eff000001 00"},
        {"9c 000d 02aabbccdd01 3c2eff000001 00", 0, 0, "9c 000d 02aabbccdd01 3c2eff000001 00"},
        // Too few bytes for a target: they are ignored, as bytes after the last field are.
        {"9c 0010 02aabbccdd01 3c2eff000001 06 02aabb", 6, 0,
         "9c 0013 02aabbccdd01 3c2eff000001 06 000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire);
        auto report = decode<tlv_steer_btm_report>(hex(c.wire));
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->bssid[5], 0x01);
        EXPECT_EQ(report->sta_mac_addr[0], 0x3c);
        EXPECT_EQ(report->status_code, c.status);
        EXPECT_EQ(report->target_bssid[0], c.target_first);
        if (c.target_first != 0) {
            EXPECT_EQ(report->target_bssid[5], 0x02);
        }
        EXPECT_EQ(encode(report.get()), hex(c.sent));
    }

    // A target left in a record of status 0 is not sent, and takes no part in comparison.
    auto accepted = decode<tlv_steer_btm_report>(hex("9c 000d 02aabbccdd01 3c2eff000001 00"));
    ASSERT_NE(accepted, nullptr);
    // A copy by value is enough: a report is a single allocation with no lists, so the two records
    // share nothing that would be freed twice.
    tlv_steer_btm_report report = *accepted;
    // The filler differs from the zeros in `accepted`, so the comparison below would fail if it
    // looked at the target.
    std::memset(report.target_bssid, 0xee, sizeof report.target_bssid);
    EXPECT_EQ(encode(&report), hex("9c 000d 02aabbccdd01 3c2eff000001 00"));
    EXPECT_TRUE(map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&report),
                                         reinterpret_cast<uint8_t *>(accepted.get())));
    // Changing the status alone makes the same leftover bytes travel, so the status decides and
    // not whether a target was ever received.
    report.status_code = 1;
    EXPECT_EQ(encode(&report), hex("9c 0013 02aabbccdd01 3c2eff000001 01 eeeeeeeeeeee"));
}

TEST(SteeringFields, BackhaulFieldsKeepTheirPlaces) {
    // Unlike in the other steering values, the station address comes before the BSSID here. Both
    // end in 01, so it is the first bytes, 0x3c and 0x02, that tell them apart.
    auto request = decode<tlv_backhaul_steer_req>(hex("9e 000e 3c2eff000001 02aabbccdd01 73 24"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->addr[0], 0x3c);
    EXPECT_EQ(request->addr[5], 0x01);
    EXPECT_EQ(request->bssid[0], 0x02);
    EXPECT_EQ(request->bssid[5], 0x01);
    EXPECT_EQ(request->op_class, 0x73);
    EXPECT_EQ(request->channel, 0x24);

    auto response = decode<tlv_backhaul_steer_resp>(hex("9f 000d 3c2eff000001 02aabbccdd01 01"));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->addr[5], 0x01);
    EXPECT_EQ(response->bssid[5], 0x01);
    EXPECT_EQ(response->res_code, 0x01);
}

// Every allocation of a decode, failed in turn (the record, then each list that has
// entries), and the encoder's buffer.
TEST(SteeringFields, EveryAllocationSiteReportsTheSameText) {
    // The number is how many allocations the decode makes; the encoder's buffer is not counted.
    // The first vector needs 3: record, stations, targets. The second has no targets and so needs
    // 2, since an empty list allocates nothing.
    const CommonTextCase cases[] = {
        {kTwoStationsOneTarget, 3},
        {"9b 0013 02aabbccdd01 e0 0102 0304 01 3c2eff000001 00", 2},
        {"9c 0013 02aabbccdd01 3c2eff000001 06 02aabbccdd02", 1},
        {kThreeClients, 2},
        {"9e 000e 3c2eff000001 02aabbccdd01 73 24", 1},
        {"9f 000d 3c2eff000001 02aabbccdd01 01", 1},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
