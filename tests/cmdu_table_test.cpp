// The CMDU type table: rows, relay flags, transmission types, count rules per profile,
// names and the response classification, held against a table written out here
// independently of the library's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cmdu/table.h"
#include "codec.h"
#include "map2.h"

namespace corvex::testing {
namespace {

// The table is a compile-time constant: this does not compile otherwise.
static_assert(CMDU_VALIDATOR_TEMPLATE[1].cmdu_type == 0x0002);
// Row 43 is the last of the 44, and its third profile-2 rule is "ca:?", so this check reaches both
// the end of the table and the inside of a rule list.
static_assert(CMDU_VALIDATOR_TEMPLATE[43].profile2[2].count == TLIST_ZEROORONE_TLV);

// One row as the library must hold it. Rows are compared by position, so kExpected[i] has to
// describe row i of CMDU_VALIDATOR_TEMPLATE; a new type goes in at the same place in both.
struct ExpectedRow {
    uint16_t code;
    const char *name;
    bool relay;
    uint8_t transmission;
    // Not a column of the library's table: it is held against map_is_response_cmdu instead.
    bool response;
    // "type:rule ...", in list order; rule 1 = one, ? = zero or one, * = zero or more,
    // + = one or more.
    const char *profile1;
    // The complete list for profile 2, not an addition to profile 1. CMDU_CLIENT_STEERING_REQUEST
    // shows why: 9b is "1" in profile 1 but "?" in profile 2.
    const char *profile2;
};

// Plain numbers instead of the TRANSMISSION_ constants, so the rows pin the values that the table
// stores and map_get_transmission_type returns.
constexpr uint8_t U = 0;  // unicast
constexpr uint8_t M = 1;  // reliable multicast
constexpr uint8_t R = 2;  // relayed multicast

// The codes have gaps (0x801C is followed by 0x8020), so an index cannot be computed from a code;
// the position in this array is the expected answer of get_map_cmdu_index.
const ExpectedRow kExpected[] = {
    {0x0001, "CMDU_TYPE_TOPOLOGY_NOTIFICATION", true, M, false, "01:1 92:?", "01:1 92:?"},
    {0x0002, "CMDU_TYPE_TOPOLOGY_QUERY", false, U, false, "", "b3:1"},
    {0x0003, "CMDU_TYPE_TOPOLOGY_RESPONSE", false, U, true, "03:1 04:* 06:* 07:* 80:? 83:1 84:?",
     "03:1 04:* 06:* 07:* 80:? 83:1 84:? b3:1"},
    {0x0007, "CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH", true, R, false, "01:1 0d:1 0e:1 80:? 81:?",
     "01:1 0d:1 0e:1 80:? 81:? b3:1"},
    {0x0008, "CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE", false, U, true, "0f:1 10:1 80:?",
     "0f:1 10:1 80:? b3:1"},
    {0x0009, "CMDU_TYPE_AP_AUTOCONFIGURATION_WSC", false, U, false, "", ""},
    {0x8000, "CMDU_1905_ACK", false, U, false, "a3:*", "a3:*"},
    {0x8001, "CMDU_AP_CAPABILITY_QUERY", false, U, false, "", ""},
    {0x8002, "CMDU_AP_CAPABILITY_REPORT", false, U, true, "a1:1 85:+ 86:* 87:* 88:*",
     "a1:1 85:+ 86:* 87:* 88:* a5:1 b2:1 b4:1 c5:1"},
    {0x8003, "CMDU_POLICY_CONFIG_REQ", false, U, false, "89:? 8a:?",
     "89:? 8a:? b5:? b6:? a4:? c4:? d0:*"},
    {0x8004, "CMDU_CHANNEL_PREFERENCE_QUERY", false, U, false, "", ""},
    {0x8005, "CMDU_CHANNEL_PREFERENCE_REPORT", false, U, true, "8b:* 8c:*", "8b:* 8c:* af:? b1:1"},
    {0x8006, "CMDU_CHANNEL_SELECTION_REQ", false, U, false, "8b:* 8d:*", "8b:* 8d:*"},
    {0x8007, "CMDU_CHANNEL_SELECTION_RESPONSE", false, U, true, "8e:+", "8e:+"},
    {0x8008, "CMDU_OPERATING_CHANNEL_REPORT", false, U, true, "8f:+", "8f:+"},
    {0x8009, "CMDU_CLIENT_CAPABILITY_QUERY", false, U, false, "90:1", "90:1"},
    {0x800A, "CMDU_CLIENT_CAPABILITY_REPORT", false, U, true, "90:1 91:1 a3:?", "90:1 91:1 a3:?"},
    {0x800B, "CMDU_AP_METRICS_QUERY", false, U, false, "93:1", "93:1 82:*"},
    {0x800C, "CMDU_AP_METRICS_RESPONSE", false, U, true, "94:+ a2:* 96:*",
     "94:+ a2:* 96:* c7:+ c6:* c8:*"},
    {0x800D, "CMDU_ASSOC_STA_LINK_METRICS_QUERY", false, U, false, "95:1", "95:1"},
    {0x800E, "CMDU_ASSOC_STA_LINK_METRICS_RESPONSE", false, U, true, "96:+ a3:?", "96:+ a3:? c8:+"},
    {0x800F, "CMDU_UNASSOC_STA_LINK_METRIC_QUERY", false, U, false, "97:1", "97:1"},
    {0x8010, "CMDU_UNASSOC_STA_LINK_METRIC_RESPONSE", false, U, true, "98:1", "98:1"},
    {0x8011, "CMDU_BEACON_METRICS_QUERY", false, U, false, "99:1", "99:1"},
    {0x8012, "CMDU_BEACON_METRICS_RESPONSE", false, U, true, "9a:1", "9a:1"},
    {0x8013, "CMDU_COMBINED_INFRA_METRICS", false, U, true, "94:+ 09:* 0a:*", "94:+ 09:* 0a:*"},
    {0x8014, "CMDU_CLIENT_STEERING_REQUEST", false, U, false, "9b:1", "9b:? c3:?"},
    {0x8015, "CMDU_CLIENT_STEERING_BTM_REPORT", false, U, true, "9c:1", "9c:1"},
    {0x8016, "CMDU_CLIENT_ASSOC_CONTROL_REQUEST", false, U, false, "9d:+", "9d:+"},
    {0x8017, "CMDU_STEERING_COMPLETED", false, U, true, "", ""},
    {0x8018, "CMDU_HIGHER_LAYER_DATA", false, U, true, "a0:1", "a0:1"},
    {0x8019, "CMDU_BACKHAUL_STEER_REQUEST", false, U, false, "9e:1", "9e:1"},
    {0x801A, "CMDU_BACKHAUL_STEER_RESPONSE", false, U, true, "9f:1 a3:?", "9f:1 a3:?"},
    {0x801B, "CMDU_CHANNEL_SCAN_REQUEST", false, U, false, "", "a6:1"},
    {0x801C, "CMDU_CHANNEL_SCAN_REPORT", false, U, true, "", "a8:1 a7:+"},
    {0x8020, "CMDU_CAC_REQUEST", false, U, false, "", "ad:1"},
    {0x8021, "CMDU_CAC_TERMINATION", false, U, false, "", "ae:1"},
    {0x8022, "CMDU_CLIENT_DISASSOCIATION_STATS", false, U, false, "", "95:1 ca:1 a2:1"},
    {0x8024, "CMDU_ERROR_RESPONSE", false, U, true, "", "bc:+"},
    {0x8025, "CMDU_ASSOCIATION_STATUS_NOTIFICATION", true, M, false, "", "bf:1"},
    {0x8026, "CMDU_TUNNELED", false, U, false, "", "c0:1 c1:1 c2:+"},
    {0x8027, "CMDU_BACKHAUL_STA_CAPABILITY_QUERY", false, U, false, "", ""},
    {0x8028, "CMDU_BACKHAUL_STA_CAPABILITY_REPORT", false, U, true, "", "cb:*"},
    {0x8033, "CMDU_FAILED_CONNECTION", false, U, false, "", "95:1 c9:1 ca:?"},
};
// Counted from the array itself. The first test pins it to 44, so a row dropped from both tables
// is noticed too.
constexpr size_t kRows = sizeof kExpected / sizeof kExpected[0];

// Turns the short notation into rules, keeping their order. "01:1 92:?" gives type 0x01 with
// TLIST_ONE_TLV, then type 0x92 with TLIST_ZEROORONE_TLV; an empty text gives no rules.
std::vector<tlv_list> rules_of(const char *text) {
    std::vector<tlv_list> rules;
    std::string s(text);
    // An entry takes four characters and a space, hence steps of five. The last entry has no space
    // after it, so the bound asks for four: in the nine characters of "01:1 92:?" the entries at 0
    // and 5 are read, and 10 ends the loop.
    for (size_t at = 0; at + 4 <= s.size(); at += 5) {
        const auto type = static_cast<uint8_t>(std::stoul(s.substr(at, 2), nullptr, 16));
        const char kind = s[at + 3];
        // Any sign other than 1, ? and * is read as "one or more", so a mistyped sign in the table
        // above is not reported here but shows up as a wrong rule.
        const uint8_t count = kind == '1'   ? TLIST_ONE_TLV
                              : kind == '?' ? TLIST_ZEROORONE_TLV
                              : kind == '*' ? TLIST_ZEROORMORE_TLVS
                                            : TLIST_ONEORMORE_TLVS;
        rules.push_back({type, count});
    }
    return rules;
}

// The answer that the library's tally lookups must give for a type: its count rule if the list
// names it, else TLIST_INVALID. The type is an int so that callers can loop up to 0xFF and still
// end.
uint8_t expected_rule(const std::vector<tlv_list> &rules, int type) {
    for (const tlv_list &r : rules) {
        if (r.tlv_type == type) return r.count;
    }
    return TLIST_INVALID;
}

// The codes that have a row, for the tests that walk the whole 16-bit range and must tell known
// types from the rest.
std::set<int> table_codes() {
    std::set<int> codes;
    for (const ExpectedRow &row : kExpected) codes.insert(row.code);
    return codes;
}

// Compares the whole fixed-size array, not just the rules in use. The array is taken by reference
// so that its length stays part of the type.
void expect_slots(const tlv_list (&slots)[kRuleSlots], const std::vector<tlv_list> &rules) {
    for (size_t i = 0; i < kRuleSlots; ++i) {
        SCOPED_TRACE(i);
        // Slots behind the last rule must hold the end marker, type 0xFF with count 0. For a row
        // without rules, that means each slot from the first on.
        const tlv_list want = i < rules.size() ? rules[i] : tlv_list{0xFF, 0};
        EXPECT_EQ(slots[i].tlv_type, want.tlv_type);
        EXPECT_EQ(slots[i].count, want.count);
    }
}

TEST(CmduTable, RowsHoldTheirTypeFlagsAndRulesInOrderThenEndMarkers) {
    // These sizes are asserted before the loop, because it indexes the library's table with the
    // row count of the expected one.
    ASSERT_EQ(kRows, 44U);
    ASSERT_EQ(CMDU_VALIDATOR_TEMPLATE.size(), kRows);
    for (size_t i = 0; i < kRows; ++i) {
        const ExpectedRow &want = kExpected[i];
        const cmdu_tlv_association &row = CMDU_VALIDATOR_TEMPLATE[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(row.cmdu_type, want.code);
        EXPECT_EQ(row.relay, want.relay);
        EXPECT_EQ(row.transmission_type, want.transmission);
        expect_slots(row.profile1, rules_of(want.profile1));
        expect_slots(row.profile2, rules_of(want.profile2));
    }
}

TEST(CmduTable, ExportedLookupsAnswerForTheRowsAndFalseOrZeroForEveryOtherType) {
    for (size_t i = 0; i < kRows; ++i) {
        const ExpectedRow &want = kExpected[i];
        SCOPED_TRACE(want.name);
        // The index is a signed byte because -1 stands for "no row"; the highest index, 43, fits
        // easily.
        EXPECT_EQ(get_map_cmdu_index(want.code), static_cast<int8_t>(i));
        EXPECT_TRUE(map_validate_type(want.code));
        EXPECT_EQ(map_get_relay_bit(want.code), want.relay);
        EXPECT_EQ(map_get_transmission_type(want.code), want.transmission);
    }
    const std::set<int> codes = table_codes();
    // The counter is an int: a uint16_t would wrap from 0xFFFF to 0 and the loop would not end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        if (codes.count(code) != 0) continue;
        const auto type = static_cast<uint16_t>(code);
        ASSERT_EQ(get_map_cmdu_index(type), -1) << code;
        ASSERT_FALSE(map_validate_type(type)) << code;
        ASSERT_FALSE(map_get_relay_bit(type)) << code;
        // Zero is also the value for unicast, so this result alone does not tell an unknown type
        // from a unicast one; map_validate_type or the index does.
        ASSERT_EQ(map_get_transmission_type(type), 0) << code;
    }
}

TEST(CmduTable, TallyLookupsGiveEachTypesRuleOfTheProfileOrInvalid) {
    for (size_t i = 0; i < kRows; ++i) {
        SCOPED_TRACE(kExpected[i].name);
        const auto p1 = rules_of(kExpected[i].profile1);
        const auto p2 = rules_of(kExpected[i].profile2);
        const auto index = static_cast<uint8_t>(i);
        // The range includes 0xFF, the type byte of the end markers. A lookup that matched an
        // unused slot would return its count 0 instead of TLIST_INVALID, and this loop would catch
        // it.
        for (int type = 0; type <= 0xFF; ++type) {
            const auto t = static_cast<uint8_t>(type);
            ASSERT_EQ(get_tlv_tally_profile1(index, t), expected_rule(p1, type)) << type;
            ASSERT_EQ(get_tlv_tally_profile2(index, t), expected_rule(p2, type)) << type;
        }
    }
    // The topology query has no rules in profile 1 and exactly one in profile 2, so a lookup that
    // mixed up the two lists would fail here.
    const auto query = static_cast<uint8_t>(get_map_cmdu_index(CMDU_TYPE_TOPOLOGY_QUERY));
    EXPECT_EQ(get_tlv_tally_profile1(query, MAP_TLV_MULTIAP_PROFILE), TLIST_INVALID);
    EXPECT_EQ(get_tlv_tally_profile2(query, MAP_TLV_MULTIAP_PROFILE), TLIST_ONE_TLV);
    // Index 44 is one past the last row. The type asked for is listed in row 0, so an index that
    // wrapped round to the start would give a rule instead of TLIST_INVALID.
    EXPECT_EQ(get_tlv_tally_profile1(44, TLV_TYPE_AL_MAC_ADDRESS_TYPE), TLIST_INVALID)
        << "no row past the table";
}

TEST(CmduTable, StringHelpersNameTransmissionTypesAndCountRules) {
    EXPECT_STREQ(get_cmdu_transmission_string(TRANSMISSION_UNICAST), "UNICAST");
    EXPECT_STREQ(get_cmdu_transmission_string(TRANSMISSION_RELIABLE_MULTICAST),
                 "RELIABLE_MULTICAST");
    EXPECT_STREQ(get_cmdu_transmission_string(TRANSMISSION_RELAYED_MULTICAST), "RELAYED_MULTICAST");
    // The valid values are 0 to 2, so 3 is the first one without a name.
    EXPECT_STREQ(get_cmdu_transmission_string(3), "Unknown");
    // The position in this array is the numeric value of the count rule. "EMPTY" belongs to 0, the
    // count that the end markers carry.
    const char *const counts[] = {"EMPTY", "ZeroOrMore", "ZeroOrOne", "OnlyOne", "OneOrMore"};
    for (uint8_t c = 0; c < 5; ++c) EXPECT_STREQ(get_tlv_count_string(c), counts[c]);
    EXPECT_STREQ(get_tlv_count_string(TLIST_INVALID), "Invalid");
    EXPECT_STREQ(get_tlv_count_string(0xFF), "Invalid");
}

TEST(CmduTable, DumpWritesNothing) {
    ::testing::internal::CaptureStdout();
    // Standard error is captured inside the capture of standard output, so text on either stream
    // would fail the test.
    const std::string err = stderr_of([] { map_dump_cmdu_validator(); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(err, "");
}

TEST(CmduNames, EveryTypeHasItsNameAndTheNameLeadsBackToTheType) {
    for (const ExpectedRow &want : kExpected) {
        EXPECT_STREQ(map_stringify_cmdu_type(want.code), want.name);
        // Reset for each row, to a value that is no type of the table, so a lookup that succeeded
        // without writing its result could not pass on the previous row's code.
        uint16_t code = 0;
        EXPECT_TRUE(map_cmdu_string_to_type(map_stringify_cmdu_type(want.code), &code));
        EXPECT_EQ(code, want.code) << want.name;
    }
    // Ties the named constants to their numbers; the loop above works on the numbers written in
    // this file and would not notice a changed constant.
    EXPECT_EQ(CMDU_FAILED_CONNECTION, 0x8033);
    EXPECT_EQ(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, 0x0009);
}

TEST(CmduNames, OtherTypesHaveAnEmptyNameAndNoMessage) {
    const std::set<int> codes = table_codes();
    // One capture spans the whole walk over the unknown codes. A failed ASSERT leaves just the
    // lambda, so the captured text is still compared afterwards.
    EXPECT_EQ(stderr_of([&] {
                  for (int code = 0; code <= 0xFFFF; ++code) {
                      if (codes.count(code) != 0) continue;
                      const char *name = map_stringify_cmdu_type(static_cast<uint16_t>(code));
                      // Checked before the comparison because callers may print the result
                      // directly: an unknown type yields an empty string, not a null pointer.
                      ASSERT_NE(name, nullptr);
                      ASSERT_STREQ(name, "") << code;
                  }
              }),
              "");
}

TEST(CmduNames, OnlyWholeExactNamesAreFound) {
    uint16_t code = 0;
    EXPECT_TRUE(map_cmdu_string_to_type(const_cast<char *>("CMDU_TUNNELED"), &code));
    EXPECT_EQ(code, 0x8026);
    // Wrong case, a trailing space, an empty text, a mere prefix and a name no row has. The empty
    // text matters because unknown types have an empty name, which must not lead back to a type.
    for (const char *wrong : {"cmdu_tunneled", "CMDU_TUNNELED ", "", "CMDU_TUNNEL", "UNKNOWN"}) {
        // Set to 0 before the call, so the 0xFFFF expected below must have been written by the
        // failed lookup.
        code = 0;
        EXPECT_FALSE(map_cmdu_string_to_type(const_cast<char *>(wrong), &code)) << wrong;
        EXPECT_EQ(code, 0xFFFF) << wrong;
    }
    // The name is a known one, so the missing out-parameter alone makes the lookup fail. With a
    // null name, the out-parameter is still set to 0xFFFF.
    EXPECT_FALSE(map_cmdu_string_to_type(const_cast<char *>("CMDU_TUNNELED"), nullptr));
    code = 0;
    EXPECT_FALSE(map_cmdu_string_to_type(nullptr, &code));
    EXPECT_EQ(code, 0xFFFF);
}

TEST(CmduNames, ResponsesAreExactlyTheMarkedTypes) {
    std::set<int> responses;
    for (const ExpectedRow &want : kExpected) {
        if (want.response) responses.insert(want.code);
    }
    // Guards the marks in the table above: a flag changed by mistake alters the number of
    // responses before the library is asked at all.
    ASSERT_EQ(responses.size(), 19U);
    // Walks all 65536 codes, so types without a row must be classified as no response as well.
    for (int code = 0; code <= 0xFFFF; ++code) {
        ASSERT_EQ(map_is_response_cmdu(static_cast<uint16_t>(code)), responses.count(code) != 0)
            << code;
    }
}

}  // namespace
}  // namespace corvex::testing
