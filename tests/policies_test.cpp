// Policy TLVs: wire vectors in both directions, the flags byte and the list positions.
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

// Checks that steering and metric reporting policies survive the trip from bytes to record and
// back. Tables of hex strings go through the shared helpers for good, short and empty values, and
// the field tests then decode single records to see where each byte lands. A steering policy is
// three lists back to back, each behind its own one-byte count, so the place of a later count
// depends on the lists before it. In a reporting policy the interval and one count come first, and
// each radio ends in a flags byte whose two top bits carry meaning.
const RoundTrip kRoundTrips[] = {
    {"steering policy, all lists empty", "89 0003 00 00 00", nullptr},
    {"steering policy, one local client, no BTM client, two radios",
     "89 001b 01 3c2eff000001 00 02  02aabbccdd01 00 50 a0  02aabbccdd02 02 ff 01", nullptr},
    {"steering policy, an empty local list before a full BTM list",
     "89 000f 00 02 3c2eff000001 3c2eff000002 00", nullptr},
    {"steering policy, bytes after the last radio are ignored",
     "89 000e 00 00 01 02aabbccdd01 01 02 03 ffff", "89 000c 00 00 01 02aabbccdd01 01 02 03"},
    {"metric reporting policy without radios", "8a 0002 05 00", nullptr},
    {"metric reporting policy, reserved flag bits are not sent",
     "8a 0016 0a 02  02aabbccdd01 40 05 80 c0  02aabbccdd02 00 00 00 3f",
     "8a 0016 0a 02  02aabbccdd01 40 05 80 c0  02aabbccdd02 00 00 00 00"},
    {"metric reporting policy, bytes after the last radio are ignored",
     "8a 000d 0a 01 02aabbccdd01 40 05 80 80 ee", "8a 000c 0a 01 02aabbccdd01 40 05 80 80"},
};

TEST(PoliciesWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Each row stops before something that a count or the fixed layout calls for. `89 0003 01 00 00`
// announces one local client, so the two bytes left are the start of a 6-byte address and not the
// two empty counts they resemble. `89 000c` holds one full 9-byte radio although its count says 2.
const char *const kSilentRejections[] = {
    "89 0001 00",                              // BTM and radio counts missing
    "89 0002 00 00",                           // radio count missing
    "89 0003 01 00 00",                        // the local client's address is short
    "89 0008 01 3c2eff000001 00",              // radio count missing after a client
    "89 000b 00 00 01 02aabbccdd01 01 02",     // RCPI threshold missing
    "89 000c 00 00 02 02aabbccdd01 01 02 03",  // second radio missing
    "8a 0001 0a",                              // radio count missing
    "8a 000b 0a 01 02aabbccdd01 40 05 80",     // flags byte missing
    "8a 000c 0a 02 02aabbccdd01 40 05 80 c0",  // second radio missing
};

// No record and no output is expected, whichever list runs short; the message of the next test is
// for a length of zero only.
TEST(PoliciesWire, ValuesShorterThanTheirCountsAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(PoliciesWire, EmptyValuesAreReported) {
    for (const char *text : {"89 0000", "8a 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
}

TEST(PoliciesFields, SteeringListsKeepTheirPositions) {
    auto r = decode<tlv_steering_policy>(
        hex("89 001b 01 3c2eff000001 00 02  02aabbccdd01 00 50 a0  02aabbccdd02 02 ff 01"));
    ASSERT_NE(r, nullptr);
    // The length covers the value without its 3-byte header: 1 + 6 for the local clients, 1 for
    // the empty BTM list and 1 + 2 × 9 for the radios make 27, or 0x1b.
    EXPECT_EQ(r->tlv_len, 27);
    ASSERT_EQ(r->local_disallowed_sta_nr, 1);
    EXPECT_EQ(r->local_disallowed_sta_macs[0].addr[0], 0x3c);
    EXPECT_EQ(r->local_disallowed_sta_macs[0].addr[5], 0x01);
    // The empty list lies between two filled ones. Its count byte must still be consumed, or the
    // radio count 02 would be taken from the wrong place.
    EXPECT_EQ(r->btm_disallowed_sta_nr, 0);
    EXPECT_EQ(r->btm_disallowed_sta_macs, nullptr);
    ASSERT_EQ(r->control_policy_radio_nr, 2);
    const auto &first = r->control_policy[0];
    EXPECT_EQ(first.radio_id[5], 0x01);
    EXPECT_EQ(first.steering_policy, 0x00);
    EXPECT_EQ(first.channel_utilization_thres, 0x50);
    EXPECT_EQ(first.rcpi_steering_thres, 0xa0);
    const auto &second = r->control_policy[1];
    EXPECT_EQ(second.radio_id[5], 0x02);
    EXPECT_EQ(second.steering_policy, 0x02);
    EXPECT_EQ(second.channel_utilization_thres, 0xff);
    EXPECT_EQ(second.rcpi_steering_thres, 0x01);

    // Three zero counts are a complete value, and each list pointer stays null on its own account.
    auto none = decode<tlv_steering_policy>(hex("89 0003 00 00 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->local_disallowed_sta_macs, nullptr);
    EXPECT_EQ(none->btm_disallowed_sta_macs, nullptr);
    EXPECT_EQ(none->control_policy, nullptr);
}

TEST(PoliciesFields, MetricReportingRadioFields) {
    // One radio takes 6 + 4 = 10 bytes, so with the interval and the count the value is 12, or
    // 0x0c. The flags byte at its end has a test of its own below.
    auto r = decode<tlv_metric_report_policy>(hex("8a 000c 0a 01 02aabbccdd01 40 05 80 c0"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->interval, 0x0a);
    ASSERT_EQ(r->metric_reporting_policy_radio_nr, 1);
    const auto &radio = r->metric_reporting_policy[0];
    EXPECT_EQ(radio.radio_id[5], 0x01);
    EXPECT_EQ(radio.rcpi_thres, 0x40);
    EXPECT_EQ(radio.rcpi_hysteresis_margin, 0x05);
    EXPECT_EQ(radio.channel_utilization_thres, 0x80);

    auto none = decode<tlv_metric_report_policy>(hex("8a 0002 07 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->interval, 7);
    EXPECT_EQ(none->metric_reporting_policy, nullptr);
}

TEST(PoliciesFields, FlagsByteCarriesTwoBitsAtTheTop) {
    struct Decoded {
        uint8_t byte, traffic_stats, link_metrics;
    };
    // The top bit is traffic stats and the next one link metrics. 0x7F has every bit but the top
    // one and must give 0 and 1, which shows that the six low bits do not spill into either flag.
    for (const Decoded c : {Decoded{0xC0, 1, 1}, Decoded{0x3F, 0, 0}, Decoded{0x80, 1, 0},
                            Decoded{0x40, 0, 1}, Decoded{0x7F, 0, 1}}) {
        SCOPED_TRACE(c.byte);
        Bytes wire = hex("8a 000c 0a 01 02aabbccdd01 40 05 80 00");
        // The only radio ends the value, so its flags byte is the last byte of the wire.
        wire.back() = c.byte;
        auto r = decode<tlv_metric_report_policy>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->metric_reporting_policy[0].is_assoc_sta_traffic_stats, c.traffic_stats);
        EXPECT_EQ(r->metric_reporting_policy[0].is_assoc_sta_link_metrics, c.link_metrics);
        // The low six bits do not reach the record: even 0x3F leaves this member at zero.
        EXPECT_EQ(r->metric_reporting_policy[0].reserved, 0) << "the decoder leaves it unset";
    }

    // Only the low bit of each flag travels; `reserved` is not sent at all.
    struct Encoded {
        uint8_t traffic_stats, link_metrics, reserved, byte;
    };
    // The flags are masked, not tested for nonzero. In {2, 3, 0x3F} the 2 has a clear low bit and
    // the 3 a set one, which gives 0x40; {3, 2, 0} is the mirror case and gives 0x80.
    for (const Encoded c :
         {Encoded{1, 0, 0, 0x80}, Encoded{0, 1, 0, 0x40}, Encoded{1, 1, 0xFF, 0xC0},
          Encoded{2, 3, 0x3F, 0x40}, Encoded{3, 2, 0, 0x80}}) {
        SCOPED_TRACE(c.byte);
        tlv_metric_report_policy_radio radio{};
        radio.is_assoc_sta_traffic_stats = c.traffic_stats;
        radio.is_assoc_sta_link_metrics = c.link_metrics;
        radio.reserved = c.reserved;
        // A single radio on the stack serves as a list of one, so it has to stay alive until the
        // encoder has read it.
        tlv_metric_report_policy policy{MAP_TLV_METRIC_REPORTING_POLICY, 0, 0, 1, &radio};
        auto wire = encode(&policy);
        ASSERT_TRUE(wire.has_value());
        // The value is 12 bytes: interval, count and one radio of 10. The size is checked first,
        // so that the last byte is known to be the flags byte.
        ASSERT_EQ(wire->size(), 3U + 12U);
        EXPECT_EQ(wire->back(), c.byte);
    }
}

// Every allocation fails with the common text: the record, then each array: disallowed clients,
// radios; and the encoder's buffer.
TEST(PoliciesFields, EveryAllocationSiteReportsTheCommonText) {
    // The number counts the decoder's allocations. The steering row needs 3 and not 4 because its
    // BTM list is empty and an empty list allocates nothing.
    const CommonTextCase cases[] = {
        {"89 001b 01 3c2eff000001 00 02 02aabbccdd01 00 50 a0 02aabbccdd02 02 ff 01", 3},
        {"8a 000c 0a 01 02aabbccdd01 40 05 80 80", 2},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
