// Link and AP metrics TLVs: wire vectors in both directions, the include flags of the AP
// metrics, nested station lists, the largest counts and the encodings that do not fit.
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

// Exercises the codec of the link and AP metrics TLVs, turning hex strings into records and
// records into bytes. The wire tables feed shared helpers row by row, while the field tests decode
// or fill one record and look at members, list pointers and sizes. A vector is a type byte, a
// two-byte big-endian length of the value alone, then the value. A row whose third string is null
// must encode back to its own input; otherwise that string is the expected encoding. The last
// tests push counts to 255, cross the 16-bit length limit and make allocations fail.
const RoundTrip kRoundTrips[] = {
    {"AP metric query, no BSS", "93 0001 00", nullptr},
    {"AP metric query, two BSSs", "93 000d 02 3c2eff000001 3c2eff000002", nullptr},
    {"AP metric query ignores what follows the last BSS", "93 0008 01 3c2eff000001 ee",
     "93 0007 01 3c2eff000001"},
    {"AP metrics, best effort only", "94 000d 3c2eff000001 50 0102 80 aabbcc", nullptr},
    {"AP metrics, best-effort parameters travel without their flag",
     "94 000d 3c2eff000001 50 0102 00 aabbcc", nullptr},
    {"AP metrics, background and video; reserved bits are not sent",
     "94 0013 3c2eff000001 50 0102 5f aabbcc 111111 444444",
     "94 0013 3c2eff000001 50 0102 50 aabbcc 111111 444444"},
    {"AP metrics, all four", "94 0016 3c2eff000001 50 0102 f0 aabbcc 111111 333333 444444",
     nullptr},
    {"AP metrics ignore what follows the last parameters",
     "94 0011 3c2eff000001 50 0102 20 aabbcc 333333 ee",
     "94 0010 3c2eff000001 50 0102 20 aabbcc 333333"},
    {"associated STA link metrics, no BSS", "96 0007 3c2eff000001 00", nullptr},
    {"associated STA link metrics, two BSSs",
     "96 002d 3c2eff000001 02  02aabbccdd01 00000010 00010000 00000100 a0"
     "  02aabbccdd02 ffffffff 00000000 80000000 01",
     nullptr},
    {"associated STA link metrics ignore what follows the last BSS", "96 0008 3c2eff000001 00 ee",
     "96 0007 3c2eff000001 00"},
    {"unassociated STA query, no channel", "97 0002 73 00", nullptr},
    {"unassociated STA query, a channel without stations before one with two",
     "97 0012 73 02  24 00  28 02 3c2eff000001 3c2eff000002", nullptr},
    {"unassociated STA query ignores what follows the last channel", "97 0005 73 01 24 00 ee",
     "97 0004 73 01 24 00"},
    {"unassociated STA response, no station", "98 0002 73 00", nullptr},
    {"unassociated STA response, two stations",
     "98 001a 73 02  3c2eff000001 24 00000102 a0  3c2eff000002 28 ffffffff 01", nullptr},
    {"unassociated STA response ignores what follows the last station",
     "98 000f 73 01 3c2eff000001 24 00000102 a0 ee", "98 000e 73 01 3c2eff000001 24 00000102 a0"},
    {"associated STA traffic stats",
     "a2 0022 3c2eff000001 00000001 00000002 00000003 00000004 00000005 00000006 00000007",
     nullptr},
    {"associated STA traffic stats ignore what follows the counters",
     "a2 0024 3c2eff000001 00000001 00000002 00000003 00000004 00000005 00000006 00000007 eeee",
     "a2 0022 3c2eff000001 00000001 00000002 00000003 00000004 00000005 00000006 00000007"},
};

// Rows with surplus bytes come back shorter than they went in. From `93 0008 01 3c2eff000001 ee`
// the decoder takes the count and one address, and the encoder writes a length of 7, not the 8 it
// was given: the length comes from the record's content and is not kept from the input.
TEST(MetricsWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// The length field of these rows agrees with the bytes present; it is a count, a flag or a fixed
// field that needs more. `97 000a 73 01 28 02 3c2eff000001` holds 10 bytes, yet one channel with
// two stations needs 2 + 2 + 12 = 16. Keep the length matching in new rows, or they test a
// different failure.
const char *const kSilentRejections[] = {
    "93 0007 02 3c2eff000001",                        // second BSS missing
    "93 0004 01 3c2eff",                              // BSS cut short
    "94 000c 3c2eff000001 50 0102 80 aabb",           // best-effort parameters cut short
    "94 000d 3c2eff000001 50 0102 c0 aabbcc",         // background parameters missing
    "94 0010 3c2eff000001 50 0102 30 aabbcc 333333",  // video parameters missing
    "94 0008 3c2eff000001 50 01",                     // station count cut in half
    "96 0006 3c2eff000001",                           // count missing
    "96 0019 3c2eff000001 01 02aabbccdd01 00000010 00010000 00000100",     // RCPI missing
    "96 001a 3c2eff000001 02 02aabbccdd01 00000010 00010000 00000100 a0",  // second BSS
    "97 0001 73",                                                          // channel count missing
    "97 0003 73 01 24",                                                    // station count missing
    "97 000a 73 01 28 02 3c2eff000001",                                    // second station missing
    "97 0004 73 02 24 00",                                                 // second channel missing
    "98 0001 73",                                                          // station count missing
    "98 000d 73 01 3c2eff000001 24 00000102",                              // RCPI missing
    "98 000e 73 02 3c2eff000001 24 00000102 a0",                           // second station missing
    "a2 0021 3c2eff000001 00000001 00000002 00000003 00000004 00000005 00000006 000000",
    "a2 0006 3c2eff000001",  // no counters at all
};

TEST(MetricsWire, ValuesShorterThanTheirFieldsAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// A length of zero has a message of its own, the same for all six types, and does not take the
// silent path of the short values above.
TEST(MetricsWire, EmptyValuesAreReported) {
    for (const char *text : {"93 0000", "94 0000", "96 0000", "97 0000", "98 0000", "a2 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(MetricsFields, ApMetricsFlagsAndParameters) {
    // Flags 0x5f is 0101 1111. From the top bit down the flags are best effort, background, voice
    // and video, so background and video are set and the low four bits are reserved. Ten fixed
    // bytes and three blocks of 3 make 19, or 0x13.
    auto r = decode<tlv_ap_metrics>(hex("94 0013 3c2eff000001 50 0102 5f aabbcc 111111 444444"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bssid[5], 0x01);
    EXPECT_EQ(r->channel_utilization, 0x50);
    EXPECT_EQ(r->total_assoc_stas, 0x0102);
    // The best-effort flag is clear, yet its three bytes are on the wire and are decoded below.
    // Only the other three blocks depend on their flags.
    EXPECT_EQ(r->is_ac_be, 0);
    EXPECT_EQ(r->is_ac_bk, 1);
    EXPECT_EQ(r->is_ac_vo, 0);
    EXPECT_EQ(r->is_ac_vi, 1);
    EXPECT_EQ(r->reserved, 0) << "the decoder leaves it unset";
    EXPECT_EQ(Bytes(r->service_param_info_be, r->service_param_info_be + 3), hex("aabbcc"));
    EXPECT_EQ(Bytes(r->service_param_info_bk, r->service_param_info_bk + 3), hex("111111"));
    // With the voice bit clear the decoder consumes nothing for voice, so the bytes after `111111`
    // belong to video. Reading a block for an absent class would move 444444 into the wrong
    // member.
    EXPECT_EQ(Bytes(r->service_param_info_vo, r->service_param_info_vo + 3), hex("000000"));
    EXPECT_EQ(Bytes(r->service_param_info_vi, r->service_param_info_vi + 3), hex("444444"));
}

// The bit that travels as the flag is the bit that decides whether the parameters follow,
// so the wire never announces parameters that are not there.
TEST(MetricsFields, ApMetricsParametersFollowTheFlagThatTravels) {
    // Zeroing the record matters: the address, the utilization, the station count and the unset
    // parameter bytes all appear as zeros in the expected hex.
    tlv_ap_metrics r{};
    r.tlv_type = MAP_TLV_AP_METRICS;
    r.is_ac_be = 2;  // carried as a flag only; its parameters always travel
    // The low bit decides. 2 is binary 10, so the flag goes out as 0 and the background block is
    // dropped, while the 3 given to voice has its low bit set and brings its block along. A plain
    // nonzero test in the encoder would send background parameters behind a clear flag.
    r.is_ac_bk = 2;
    r.is_ac_vo = 3;
    r.is_ac_vi = 0;
    r.reserved = 0xFF;
    // Each block starts with a different byte, so the expected hex shows which blocks were written
    // and in which order.
    r.service_param_info_be[0] = 0xBE;
    r.service_param_info_bk[0] = 0xB0;
    r.service_param_info_vo[0] = 0x70;
    r.service_param_info_vi[0] = 0x71;
    // Flags 0x20 is voice alone: best effort loses its bit but keeps its bytes, and the 0xFF in
    // `reserved` leaves no trace. The length is 10 + 3 + 3 = 16, or 0x10.
    EXPECT_EQ(encode(&r), hex("94 0010 000000000000 00 0000 20 be0000 700000"));

    // Voice keeps the 3 from above, so all four flags now go out as 0xf0 and the value grows to 10
    // + 4 × 3 = 22 bytes, or 0x16.
    r.is_ac_be = 1;
    r.is_ac_bk = 1;
    r.is_ac_vi = 1;
    EXPECT_EQ(encode(&r), hex("94 0016 000000000000 00 0000 f0 be0000 b00000 700000 710000"));
}

TEST(MetricsFields, StationLinkMetricsKeepTheirFields) {
    // A BSS entry takes 6 + 3 × 4 + 1 = 19 bytes, so two of them after the 7-byte head give 45, or
    // 0x2d. In the first entry each 32-bit number has its set bit in a different byte, which
    // exposes swapped fields as well as a wrong byte order.
    auto r = decode<tlv_assoc_sta_link_metrics>(
        hex("96 002d 3c2eff000001 02  02aabbccdd01 00000010 00010000 00000100 a0"
            "  02aabbccdd02 ffffffff 00000000 80000000 01"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->addr[5], 0x01);
    // Fatal on purpose: the entries below are read at fixed positions, which a smaller count would
    // not cover.
    ASSERT_EQ(r->bssid_nr, 2);
    const auto &first = r->sta_link_metrics_bssid[0];
    EXPECT_EQ(first.bssid[5], 0x01);
    EXPECT_EQ(first.time_delta, 0x10U);
    EXPECT_EQ(first.dl_mac_data_rate, 0x10000U);
    EXPECT_EQ(first.ul_mac_data_rate, 0x100U);
    EXPECT_EQ(first.ul_rcpi, 0xa0);
    const auto &second = r->sta_link_metrics_bssid[1];
    EXPECT_EQ(second.bssid[5], 0x02);
    EXPECT_EQ(second.time_delta, 0xFFFFFFFFU);
    EXPECT_EQ(second.ul_mac_data_rate, 0x80000000U);
    EXPECT_EQ(second.ul_rcpi, 0x01);

    auto none = decode<tlv_assoc_sta_link_metrics>(hex("96 0007 3c2eff000001 00"));
    ASSERT_NE(none, nullptr);
    // A zero count leaves the list pointer null, so code that walks the entries has to go by the
    // count.
    EXPECT_EQ(none->sta_link_metrics_bssid, nullptr);
}

TEST(MetricsFields, UnassociatedStationsKeepTheirPositions) {
    // A channel without stations is just two bytes, and the next channel begins right after it.
    // The decoder has to step by 2 + 6 × stations, here 2 and then 14, which with the two leading
    // bytes gives 18, or 0x12.
    auto query = decode<tlv_unassoc_sta_link_metrics_query>(
        hex("97 0012 73 02  24 00  28 02 3c2eff000001 3c2eff000002"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->op_class, 0x73);
    ASSERT_EQ(query->ch_nr, 2);
    const auto *channels = query->unassoc_sta_link_metrics_query_ch;
    EXPECT_EQ(channels[0].channel, 0x24);
    EXPECT_EQ(channels[0].sta_mac_nr, 0);
    // The null rule holds one level down too, even though a later channel of the same query has
    // stations.
    EXPECT_EQ(channels[0].sta_mac, nullptr);
    EXPECT_EQ(channels[1].channel, 0x28);
    ASSERT_EQ(channels[1].sta_mac_nr, 2);
    EXPECT_EQ(channels[1].sta_mac[0].addr[5], 0x01);
    EXPECT_EQ(channels[1].sta_mac[1].addr[5], 0x02);

    // Entries have a fixed size here, 6 + 1 + 4 + 1 = 12 bytes, and every station carries its own
    // channel instead of being grouped under one.
    auto response = decode<tlv_unassoc_sta_link_metrics_resp>(
        hex("98 001a 73 02  3c2eff000001 24 00000102 a0  3c2eff000002 28 ffffffff 01"));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->op_class, 0x73);
    ASSERT_EQ(response->sta_nr, 2);
    const auto &first = response->unassoc_sta_link_metrics_sta[0];
    EXPECT_EQ(first.addr[5], 0x01);
    EXPECT_EQ(first.channel, 0x24);
    EXPECT_EQ(first.time_delta, 0x0102U);
    EXPECT_EQ(first.ul_rcpi, 0xa0);
    EXPECT_EQ(response->unassoc_sta_link_metrics_sta[1].time_delta, 0xFFFFFFFFU);

    auto none = decode<tlv_unassoc_sta_link_metrics_resp>(hex("98 0002 73 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->unassoc_sta_link_metrics_sta, nullptr);
}

TEST(MetricsFields, TrafficCountersInOrder) {
    // The low bytes run from 1 to 7, which ties each counter to its position. The last counter
    // also sets the top bit, so it needs the full 32 bits.
    auto r = decode<tlv_assoc_sta_traffic_stats>(
        hex("a2 0022 3c2eff000001 00000001 00000002 00000003 00000004 00000005 00000006 "
            "80000007"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->addr[5], 0x01);
    EXPECT_EQ(r->bytes_sent, 1U);
    EXPECT_EQ(r->bytes_received, 2U);
    EXPECT_EQ(r->packets_sent, 3U);
    EXPECT_EQ(r->packets_received, 4U);
    EXPECT_EQ(r->tx_packets_err, 5U);
    EXPECT_EQ(r->rx_packets_err, 6U);
    EXPECT_EQ(r->retransmission_cnt, 0x80000007U);
}

TEST(MetricsFields, FullSingleLevelListsTravelWhole) {
    // 255 is the most a one-byte count can hold. The vector owns the entries and the record only
    // points at them, so the vector must outlive the encode call. The mark in the last entry shows
    // that both directions reach index 254.
    std::vector<tlv_ap_metric_query_bssid> bssids(255);
    bssids.back().bssid[5] = 0x7E;
    tlv_ap_metric_query query{MAP_TLV_AP_METRIC_QUERY, 0, 255, bssids.data()};
    auto query_wire = encode(&query);
    ASSERT_TRUE(query_wire.has_value());
    EXPECT_EQ(query_wire->size(), 3U + 1 + 6 * 255);
    auto query_back = decode<tlv_ap_metric_query>(*query_wire);
    ASSERT_NE(query_back, nullptr);
    ASSERT_EQ(query_back->bssid_nr, 255);
    EXPECT_EQ(query_back->ap_metric_query_bssid[254].bssid[5], 0x7E);

    // The same check with 19-byte entries. The mark sits in the last byte of the last entry, so an
    // entry written too short would put it in the wrong place.
    std::vector<tlv_assoc_sta_link_metrics_bssid> links(255);
    links.back().ul_rcpi = 0x7E;
    tlv_assoc_sta_link_metrics link{MAP_TLV_ASSOCIATED_STA_LINK_METRICS, 0, {}, 255, links.data()};
    auto link_wire = encode(&link);
    ASSERT_TRUE(link_wire.has_value());
    EXPECT_EQ(link_wire->size(), 3U + 7 + 19 * 255);
    auto link_back = decode<tlv_assoc_sta_link_metrics>(*link_wire);
    ASSERT_NE(link_back, nullptr);
    EXPECT_EQ(link_back->sta_link_metrics_bssid[254].ul_rcpi, 0x7E);

    std::vector<tlv_unassoc_sta_link_metrics_resp_sta> stas(255);
    stas.back().time_delta = 0x01020304;
    tlv_unassoc_sta_link_metrics_resp resp{MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE, 0, 0,
                                           255, stas.data()};
    auto resp_wire = encode(&resp);
    ASSERT_TRUE(resp_wire.has_value());
    EXPECT_EQ(resp_wire->size(), 3U + 2 + 12 * 255);
    auto resp_back = decode<tlv_unassoc_sta_link_metrics_resp>(*resp_wire);
    ASSERT_NE(resp_back, nullptr);
    EXPECT_EQ(resp_back->unassoc_sta_link_metrics_sta[254].time_delta, 0x01020304U);
}

TEST(MetricsFields, QueriesAbove65535BytesAreRefused) {
    // 2 + 44 × 2 + 6 × 10907 = 65532: 42 full channels, one of 197 stations, one empty.
    std::vector<tlv_unassoc_sta_link_metrics_query_sta> stations(255);
    // All channels borrow one station array, as only sizes and counts matter here. The 211
    // channels beyond the first 44 are for the last case.
    std::vector<tlv_unassoc_sta_link_metrics_query_ch> channels(255);
    for (auto &ch : channels) {
        ch.sta_mac_nr = 255;
        ch.sta_mac = stations.data();
    }
    channels[42].sta_mac_nr = 197;
    channels[43].sta_mac_nr = 0;
    tlv_unassoc_sta_link_metrics_query query{MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY, 0, 0x73,
                                             44, channels.data()};
    auto largest = encode(&query);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    auto back = decode<tlv_unassoc_sta_link_metrics_query>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->unassoc_sta_link_metrics_query_ch[42].sta_mac_nr, 197);

    // One more station makes the value 65538 bytes, which cut to 16 bits would read as 2. The
    // encoder has to refuse instead, with an empty result and nothing on stderr.
    channels[43].sta_mac_nr = 1;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&query), std::nullopt); }), "");
    // Far above the limit: 2 + 255 × 2 + 6 × 65025 = 390662 bytes. Cut to 16 bits that is 62982,
    // which looks like a valid length, so a sum kept in 16 bits would miss it.
    query.ch_nr = 255;
    for (auto &ch : channels) ch.sta_mac_nr = 255;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&query), std::nullopt); }), "");
}

TEST(MetricsFields, OutOfMemoryTexts) {
    const std::string oom = "Insufficient memory!\n";
    // `sites` holds one expected text per decoder allocation, in order. A bare count would not do,
    // because one site prints nothing.
    struct Case {
        const char *wire;
        std::vector<std::string> sites;
    };
    // The number of texts follows the shape of the record: AP metrics need a single allocation, as
    // their parameter blocks are arrays inside the record, while a list adds one and a nested list
    // another.
    const Case cases[] = {
        {"93 0007 01 3c2eff000001", {oom, oom}},  // the record, the BSSIDs
        {"94 000d 3c2eff000001 50 0102 80 aabbcc", {oom}},
        {"96 001a 3c2eff000001 01 02aabbccdd01 00000010 00010000 00000100 a0", {oom, oom}},
        // The record, the channels, their stations.
        {"97 0010 73 01 28 02 3c2eff000001 3c2eff000002", {oom, oom, oom}},
        {"98 000e 73 01 3c2eff000001 24 00000102 a0", {oom, ""}},  // the stations: no word
        {"a2 0022 3c2eff000001 00000001 00000002 00000003 00000004 00000005 00000006 00000007",
         {oom}},
    };
    for (const auto &c : cases) {
        // Each wire value serves both directions. The encoder is held to the common text even for
        // the type whose decoder has a silent site.
        expect_decoder_texts(c.wire, c.sites);
        expect_encoder_text(c.wire, oom);
    }
}

}  // namespace
}  // namespace corvex::testing
