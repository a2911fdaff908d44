// Beacon metrics TLVs: wire vectors in both directions, channel reports whose length byte
// counts their operating class, SSID lengths, the raw report elements and the largest
// values.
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

// Every query below opens with the same station, operating class, channel, BSSID and
// reporting detail: 3c2eff000001 73 24 02aabbccdd01 01.
const char *const kFullQuery =  // an SSID, a report of two channels and one of none, two IDs
    "99 001f 3c2eff000001 73 24 02aabbccdd01 01  05 68656c6c6f  02 03 73 2428 01 51  02 00dd";

const RoundTrip kRoundTrips[] = {
    {"query without SSID, reports or element IDs",
     "99 0012 3c2eff000001 73 24 02aabbccdd01 01 00 00 00", nullptr},
    {"query with two element IDs and no report",
     "99 0014 3c2eff000001 73 24 02aabbccdd01 01 00 00 02 00dd", nullptr},
    {"query with an SSID, two reports and two element IDs", kFullQuery, nullptr},
    {"query, bytes after the element IDs are ignored",
     "99 0016 3c2eff000001 73 24 02aabbccdd01 01 00 01 01 51 00 ffff",
     "99 0014 3c2eff000001 73 24 02aabbccdd01 01 00 01 01 51 00"},
    {"response without report elements", "9a 0008 3c2eff000001 00 00", nullptr},
    {"response, the reserved byte comes back unchanged", "9a 000b 3c2eff000001 a5 03 0a0b0c",
     nullptr},
    {"response, bytes after the elements are ignored", "9a 000a 3c2eff000001 00 01 0a ee",
     "9a 0009 3c2eff000001 00 01 0a"},
};

TEST(BeaconWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

const char *const kSilentRejections[] = {
    "99 000c 3c2eff000001 73 24 02aabbcc",                        // BSSID cut
    "99 000f 3c2eff000001 73 24 02aabbccdd01 01",                 // SSID length missing
    "99 0012 3c2eff000001 73 24 02aabbccdd01 01 03 6869",         // SSID cut short
    "99 0010 3c2eff000001 73 24 02aabbccdd01 01 00",              // report count missing
    "99 0011 3c2eff000001 73 24 02aabbccdd01 01 00 00",           // element count missing
    "99 0014 3c2eff000001 73 24 02aabbccdd01 01 00 01 00 51 00",  // a report whose length is 0
    "99 0014 3c2eff000001 73 24 02aabbccdd01 01 00 01 03 73 24",  // second channel missing
    "99 0013 3c2eff000001 73 24 02aabbccdd01 01 00 02 01 51",     // second report missing
    "99 0014 3c2eff000001 73 24 02aabbccdd01 01 00 00 03 0000",   // third element ID missing
    "9a 0007 3c2eff000001 00",                                    // count missing
    "9a 000a 3c2eff000001 00 03 0a0b",                            // elements cut short
};

TEST(BeaconWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(BeaconWire, EmptyValuesAreReported) {
    for (const char *text : {"99 0000", "9a 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(BeaconFields, QueryFieldsKeepTheirPlaces) {
    auto r = decode<tlv_beacon_metrics_query>(hex(kFullQuery));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 31);
    EXPECT_EQ(r->sta_addr[0], 0x3c);
    EXPECT_EQ(r->sta_addr[5], 0x01);
    EXPECT_EQ(r->op_class, 0x73);
    EXPECT_EQ(r->channel, 0x24);
    EXPECT_EQ(r->bssid[0], 0x02);
    EXPECT_EQ(r->bssid[5], 0x01);
    EXPECT_EQ(r->reporting_detail, 0x01);
    ASSERT_EQ(r->ssid_len, 5);
    const char expected_ssid[33] = "hello";  // and 28 zero bytes
    EXPECT_EQ(std::memcmp(r->ssid, expected_ssid, sizeof r->ssid), 0);

    ASSERT_EQ(r->ch_reports_nr, 2);
    const auto &two = r->ch_report[0];
    EXPECT_EQ(two.report_len, 3);
    EXPECT_EQ(two.op_class, 0x73);
    ASSERT_NE(two.ch_list, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(two.ch_list, two.ch_list + 2),
              (std::vector<uint8_t>{0x24, 0x28}));
    const auto &none = r->ch_report[1];
    EXPECT_EQ(none.report_len, 1);
    EXPECT_EQ(none.op_class, 0x51);
    EXPECT_EQ(none.ch_list, nullptr);

    ASSERT_EQ(r->elem_ids_nr, 2);
    EXPECT_EQ(r->elem_list[0], 0x00);
    EXPECT_EQ(r->elem_list[1], 0xdd);
}

TEST(BeaconFields, BareQueryHasNoArraysAndAZeroSsid) {
    auto r = decode<tlv_beacon_metrics_query>(
        hex("99 0012 3c2eff000001 73 24 02aabbccdd01 01 00 00 00"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ssid_len, 0);
    const char zeros[33] = {};
    EXPECT_EQ(std::memcmp(r->ssid, zeros, sizeof zeros), 0);
    EXPECT_EQ(r->ch_reports_nr, 0);
    EXPECT_EQ(r->ch_report, nullptr);
    EXPECT_EQ(r->elem_ids_nr, 0);
    EXPECT_EQ(r->elem_list, nullptr);
}

Bytes query_with_ssid(size_t length) {
    Bytes wire = hex("99 0000 3c2eff000001 73 24 02aabbccdd01 01");
    wire.push_back(static_cast<uint8_t>(length));
    wire.insert(wire.end(), length, 'x');
    wire.insert(wire.end(), {0x00, 0x00});
    wire[1] = static_cast<uint8_t>((wire.size() - 3) >> 8);
    wire[2] = static_cast<uint8_t>(wire.size() - 3);
    return wire;
}

TEST(BeaconFields, SsidsLongerThan32BytesAreRefusedBothWays) {
    auto longest = decode<tlv_beacon_metrics_query>(query_with_ssid(32));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->ssid_len, 32);
    EXPECT_EQ(longest->ssid[31], 'x');
    EXPECT_EQ(longest->ssid[32], '\0');
    EXPECT_EQ(encode(longest.get()), query_with_ssid(32));
    for (const size_t length : {33U, 255U}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(query_with_ssid(length)), nullptr); }), "");
    }

    tlv_beacon_metrics_query query{};
    query.tlv_type = MAP_TLV_BEACON_METRICS_QUERY;
    query.ssid_len = 33;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&query), std::nullopt); }), "");
}

// Without a length byte that counts its operating class, a report has no encoding.
TEST(BeaconFields, ReportsOfLengthZeroAreRefused) {
    uint8_t channels[] = {0x24, 0x28};
    tlv_beacon_metrics_query_ch_report reports[] = {{3, 0x73, channels}, {1, 0x51, nullptr}};
    tlv_beacon_metrics_query query{};
    query.tlv_type = MAP_TLV_BEACON_METRICS_QUERY;
    query.ch_reports_nr = 2;
    query.ch_report = reports;
    auto wire = encode(&query);
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(*wire, hex("99 0018 000000000000 00 00 000000000000 00 00  02 03 73 2428 01 51  00"));

    reports[1].report_len = 0;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&query), std::nullopt); }), "");
}

// 3 + 18 + 32 SSID bytes + 255 reports of 256 bytes + e element IDs: e = 202 makes a TLV
// of exactly 65535 bytes, one element ID more does not fit the 16-bit size.
TEST(BeaconFields, QueriesBeyondTheLargestTlvAreRefused) {
    std::vector<uint8_t> channels(254, 0x24);
    std::vector<tlv_beacon_metrics_query_ch_report> reports(255, {255, 0x73, channels.data()});
    std::vector<uint8_t> elements(203, 0xdd);
    tlv_beacon_metrics_query query{};
    query.tlv_type = MAP_TLV_BEACON_METRICS_QUERY;
    query.ssid_len = 32;
    query.ch_reports_nr = 255;
    query.ch_report = reports.data();
    query.elem_ids_nr = 202;
    query.elem_list = elements.data();

    auto largest = encode(&query);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    auto back = decode<tlv_beacon_metrics_query>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ch_report[254].report_len, 255);
    EXPECT_EQ(back->ch_report[254].ch_list[253], 0x24);
    EXPECT_EQ(back->elem_ids_nr, 202);

    query.elem_ids_nr = 203;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&query), std::nullopt); }), "");
}

TEST(BeaconFields, ResponseElementsAreOneRawRun) {
    for (const size_t count : {40U, 255U}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> elements(count);
        for (size_t i = 0; i < count; ++i) elements[i] = static_cast<uint8_t>(i * 7);
        tlv_beacon_metrics_resp response{MAP_TLV_BEACON_METRICS_RESPONSE, 0,
                                         {0x3c, 0x2e, 0xff, 0, 0, 1},     0x5a,
                                         static_cast<uint8_t>(count),     elements.data()};
        auto wire = encode(&response);
        ASSERT_TRUE(wire.has_value());
        ASSERT_EQ(wire->size(), 3 + 8 + count);
        EXPECT_EQ(((*wire)[1] << 8) | (*wire)[2], static_cast<int>(8 + count));

        auto back = decode<tlv_beacon_metrics_resp>(*wire);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->sta_addr[5], 0x01);
        EXPECT_EQ(back->reserved, 0x5a);
        ASSERT_EQ(back->report_elems_nr, count);
        EXPECT_EQ(std::vector<uint8_t>(back->report_elem, back->report_elem + count), elements);
    }

    auto none = decode<tlv_beacon_metrics_resp>(hex("9a 0008 3c2eff000001 00 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->report_elems_nr, 0);
    EXPECT_EQ(none->report_elem, nullptr);
}

// Every allocation of a decode, failed in turn: the record, the report array, the channel
// list of the report that has channels (the other has none to allocate), the element IDs;
// the record and the element run of the response. Then the encoder's buffer.
TEST(BeaconFields, EveryAllocationSiteReportsTheSameText) {
    for (const CommonTextCase &c :
         {CommonTextCase{kFullQuery, 4}, CommonTextCase{"9a 000b 3c2eff000001 a5 03 0a0b0c", 2}}) {
        expect_common_texts(c);
    }
}

}  // namespace
}  // namespace corvex::testing
