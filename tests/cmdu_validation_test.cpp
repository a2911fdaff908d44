// Stream validation against one profile and profile detection: which TLVs a CMDU must,
// may and must not carry, the WSC forms, the scan orders and the exact messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cmdu/table.h"
#include "codec.h"
#include "map2.h"
#include "test_memory.h"

namespace corvex::testing {
namespace {

// A cmdu_stream listing one header-only wire TLV per given type byte.
class Listed {
  public:
    // wires_ gets its full size before the loop starts. The list stores pointers into it, and
    // growing it later would move the elements and leave those pointers dangling. For the same
    // reason a Listed is passed by reference: a copy would still point into the original's
    // buffers.
    Listed(uint16_t cmdu_type, std::vector<uint8_t> tlv_types) : wires_(tlv_types.size()) {
        for (size_t i = 0; i < tlv_types.size(); ++i) {
            // Type byte, then a two-byte length of zero: the shortest TLV there is, enough because
            // these tests concern types and counts, not contents.
            wires_[i] = {tlv_types[i], 0x00, 0x00};
            list_.push_back(wires_[i].data());
        }
        stream_.message_type = cmdu_type;
        // The count is a single byte, so at most 255 types can be listed; 256 would be stored as
        // 0.
        stream_.nbr_tlv_streams = static_cast<uint8_t>(list_.size());
        // Without TLVs the list is null and the count 0. That is an acceptable stream, unlike a
        // null list with a count above 0, which MissingStructuresAreInvalid expects to be refused.
        stream_.tlv_stream_list = list_.empty() ? nullptr : list_.data();
    }

    // Takes the types as hex text, so "b3 02" builds the same stream as {0xB3, 0x02}.
    Listed(uint16_t cmdu_type, const char *tlv_types) : Listed(cmdu_type, hex(tlv_types)) {}

    const cmdu_stream *get() const { return &stream_; }
    cmdu_stream &raw() { return stream_; }
    // Lets a test replace an entry, which the stream sees at once because it points at this
    // vector's storage. Adding entries could move that storage and would not update the count.
    std::vector<uint8_t *> &list() { return list_; }

  private:
    std::vector<std::array<uint8_t, 3>> wires_;
    std::vector<uint8_t *> list_;
    cmdu_stream stream_{};
};

// Returns what the call wrote to standard error and hands its verdict back through `valid`, so a
// test can check both from one run.
std::string validation(const Listed &cmdu, uint8_t profile, bool *valid, bool controller = false) {
    return stderr_of([&] { *valid = map_validate_cmdu_stream(cmdu.get(), profile, controller); });
}

// What one detection gave: its return value, both out-parameters and its messages.
struct Detected {
    bool found;
    uint8_t profile;
    uint8_t mode;
    std::string messages;
};

Detected detection(const Listed &cmdu) {
    // The out-parameters start at 0, so a 0xFF seen by a test was written by the call.
    Detected d{false, 0, 0, {}};
    d.messages = stderr_of(
        [&] { d.found = map_get_profile_mode_cmdu_stream(cmdu.get(), &d.profile, &d.mode); });
    return d;
}

// Messages begin with the name of the function that writes them. Validation and detection word the
// same failure differently, so the two prefixes are not interchangeable.
const std::string kV = "[map_validate_cmdu_stream:N]";
const std::string kD = "[map_get_profile_mode_cmdu_stream:N]";

TEST(CmduValidation, RefusesUnsupportedProfilesBeforeLookingAtTheStream) {
    Listed query(CMDU_TYPE_TOPOLOGY_QUERY, "");
    // 0 and 3 lie on either side of the supported profiles 1 and 2; 255 is the largest value the
    // parameter can hold.
    for (uint8_t profile : {0, 3, 255}) {
        const std::string want = kV + "profile|" + std::to_string(profile) + "| not supported\n";
        // The stream is null here, yet the message is about the profile: the profile must be
        // checked first. The second call shows that a well-formed stream does not help either.
        EXPECT_EQ(
            stderr_of([&] { EXPECT_FALSE(map_validate_cmdu_stream(nullptr, profile, false)); }),
            want);
        EXPECT_EQ(
            stderr_of([&] { EXPECT_FALSE(map_validate_cmdu_stream(query.get(), profile, false)); }),
            want);
    }
}

TEST(CmduValidation, MissingStructuresAreInvalid) {
    Listed notification(CMDU_TYPE_TOPOLOGY_NOTIFICATION, {0x01, 0x92});
    // The first entry stays intact, so the check has to go through the list and not stop at its
    // start.
    notification.list()[1] = nullptr;
    Listed no_list(CMDU_TYPE_TOPOLOGY_NOTIFICATION, {0x01});
    // The count is still 1 while the list is gone, which is what sets this stream apart from an
    // empty one.
    no_list.raw().tlv_stream_list = nullptr;
    uint8_t profile = 0;
    uint8_t mode = 0;
    for (const cmdu_stream *p :
         {static_cast<const cmdu_stream *>(nullptr), notification.get(), no_list.get()}) {
        EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(map_validate_cmdu_stream(p, 1, false)); }),
                  kV + "Invalid CMDU structure\n");
        EXPECT_EQ(
            stderr_of([&] { EXPECT_FALSE(map_get_profile_mode_cmdu_stream(p, &profile, &mode)); }),
            kD + "Invalid CMDU structure\n");
        // A failed detection still writes both out-parameters; 0xFF means "not known".
        EXPECT_EQ(profile, 0xFF);
        EXPECT_EQ(mode, 0xFF);
    }
}

TEST(CmduValidation, ATypeWithoutARowFailsSilently) {
    // 0x0004 has no row in the table. The message is left out for it, so a caller learns of the
    // failure from the return value alone.
    Listed unknown(0x0004, {0x01});
    // Starts as true, the opposite of the expected verdict.
    bool valid = true;
    EXPECT_EQ(validation(unknown, 1, &valid), "");
    EXPECT_FALSE(valid);
    const Detected d = detection(unknown);
    EXPECT_FALSE(d.found);
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.profile, 0xFF);
    EXPECT_EQ(d.mode, 0xFF);
}

struct Case {
    const char *what;
    uint16_t cmdu_type;
    const char *tlvs;
    uint8_t profile;
    // Written without the function prefix, which the test puts in front.
    const char *messages;  // empty: valid
};

// Types are judged in ascending order, whatever their order in the stream or the rule list, and
// the first failure ends the scan. Take "83 83 84 84" in profile 2: 0x03 and 0xb3 are missing and
// 0x83 and 0x84 come twice, but the one message is about 0x03, the lowest.
const Case kCases[] = {
    {"query without TLVs is a profile-1 query", CMDU_TYPE_TOPOLOGY_QUERY, "", 1, ""},
    {"a profile-2 query names its profile", CMDU_TYPE_TOPOLOGY_QUERY, "", 2,
     "P2 TLV(MAP_TLV_MULTIAP_PROFILE) One, but |0| times\n"},
    {"the profile TLV is extra in profile 1", CMDU_TYPE_TOPOLOGY_QUERY, "b3", 1,
     "extra TLV|0xb3| found |1| times\n"},
    {"profile-2 query", CMDU_TYPE_TOPOLOGY_QUERY, "b3", 2, ""},
    {"End of message is not to be listed", CMDU_TYPE_TOPOLOGY_QUERY, "00", 1,
     "extra TLV|0x00| found |1| times\n"},
    {"an unsupported type is extra", CMDU_TYPE_TOPOLOGY_QUERY, "b3 02", 2,
     "extra TLV|0x02| found |1| times\n"},
    {"a type above the highest supported one is extra", CMDU_TYPE_TOPOLOGY_QUERY, "e0 e0", 1,
     "extra TLV|0xe0| found |2| times\n"},
    {"0xFF is extra", CMDU_TYPE_TOPOLOGY_QUERY, "b3 ff", 2, "extra TLV|0xff| found |1| times\n"},
    {"notification", CMDU_TYPE_TOPOLOGY_NOTIFICATION, "01 92", 1, ""},
    {"one, but twice", CMDU_TYPE_TOPOLOGY_NOTIFICATION, "01 01", 1,
     "TLV(TLV_TYPE_AL_MAC_ADDRESS_TYPE) one, but 2 times\n"},
    {"P2 one, but twice", CMDU_TYPE_TOPOLOGY_NOTIFICATION, "01 01", 2,
     "P2 TLV(TLV_TYPE_AL_MAC_ADDRESS_TYPE) One, but |2| times\n"},
    {"zero or one, but twice", CMDU_TYPE_TOPOLOGY_NOTIFICATION, "92 01 92", 1,
     "TLV(MAP_TLV_CLIENT_ASSOCIATION_EVENT) ZeroOrOne, but 2 times\n"},
    {"P2 zero or one, but twice", CMDU_TYPE_TOPOLOGY_NOTIFICATION, "92 01 92", 2,
     "P2 TLV(MAP_TLV_CLIENT_ASSOCIATION_EVENT) ZeroOrOne, but |2| times\n"},
    {"the lowest failing type is reported, not the first rule of the list",
     CMDU_AP_CAPABILITY_REPORT, "", 1,
     "TLV(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES) OneorMore, but 0 times\n"},
    {"P2 one or more, but none", CMDU_ERROR_RESPONSE, "", 2,
     "P2 TLV(MAP_TLV_PROFILE2_ERR_CODE) OneorMore, but |0| times\n"},
    {"an extra type below a missing one is reported first", CMDU_TYPE_TOPOLOGY_RESPONSE, "83 02", 1,
     "extra TLV|0x02| found |1| times\n"},
    {"a missing type below an excess one is reported first", CMDU_TYPE_TOPOLOGY_RESPONSE,
     "83 83 84 84", 2, "P2 TLV(TLV_TYPE_DEVICE_INFORMATION_TYPE) One, but |0| times\n"},
    {"any number of zero-or-more TLVs", CMDU_TYPE_TOPOLOGY_RESPONSE, "07 03 07 04 83 06 06 07", 1,
     ""},
    {"profile-2 lists differ, not only extend", CMDU_CLIENT_STEERING_REQUEST, "c3", 2, ""},
    {"... and profile 1 keeps its own", CMDU_CLIENT_STEERING_REQUEST, "9b c3", 1,
     "extra TLV|0xc3| found |1| times\n"},
    {"a type without rules takes no TLVs", CMDU_AP_CAPABILITY_QUERY, "01", 2,
     "extra TLV|0x01| found |1| times\n"},
};

TEST(CmduValidation, ReportsOnlyTheFirstFailingTypeInTypeOrder) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        Listed cmdu(c.cmdu_type, c.tlvs);
        bool valid = false;
        const std::string messages = validation(cmdu, c.profile, &valid);
        // A valid stream leaves no text at all, so the prefix is added just to a non-empty
        // message.
        const std::string want = *c.messages == '\0' ? "" : kV + c.messages;
        EXPECT_EQ(messages, want);
        // For the types in this table, silence and validity go together. That does not hold for
        // the WSC CMDU or for a type without a row, which fail silently and have tests of their
        // own.
        EXPECT_EQ(valid, want.empty());
    }
}

// For every row and profile: the smallest stream its rules allow passes; each way of
// breaking one rule fails with one message naming that type.
TEST(CmduValidation, EveryRuleOfEveryRowIsHeldUnderItsOwnProfile) {
    for (size_t row = 0; row < kCmduTypes; ++row) {
        const uint16_t type = CMDU_VALIDATOR_TEMPLATE[row].cmdu_type;
        // The row of the WSC CMDU has empty lists. It is judged by its form instead, which ignores
        // unlisted types and reports nothing, so neither half of this test would fit it.
        if (type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) continue;
        for (uint8_t profile : {1, 2}) {
            SCOPED_TRACE(std::string(map_stringify_cmdu_type(type)) + " profile " +
                         std::to_string(profile));
            // Reads the rules through the library's own lookups. CmduTable holds these against an
            // independent table, so here they can serve to build streams.
            auto rule_of = [&](int t) {
                const auto i = static_cast<uint8_t>(row);
                const auto tlv = static_cast<uint8_t>(t);
                return profile == 1 ? get_tlv_tally_profile1(i, tlv)
                                    : get_tlv_tally_profile2(i, tlv);
            };
            // One TLV for each type that must occur. For CMDU_AP_CAPABILITY_REPORT in profile 2
            // this gives 85 a1 a5 b2 b4 c5; the optional types stay out.
            std::vector<uint8_t> needed;
            for (int t = 0; t <= 0xFF; ++t) {
                const uint8_t r = rule_of(t);
                if (r == TLIST_ONE_TLV || r == TLIST_ONEORMORE_TLVS)
                    needed.push_back(static_cast<uint8_t>(t));
            }
            bool valid = false;
            EXPECT_EQ(validation(Listed(type, needed), profile, &valid), "");
            EXPECT_TRUE(valid);

            for (int t = 0; t <= 0xFF; ++t) {
                const uint8_t r = rule_of(t);
                // Each round starts from a fresh copy of the passing stream, so exactly one rule
                // is broken and one message can be expected.
                auto tlvs = needed;
                // Any number is allowed, so there is no way to break this rule.
                if (r == TLIST_ZEROORMORE_TLVS) continue;
                // A sample of the types without a rule: the lowest, the WSC, the profile TLV
                // and both sides of the highest supported type.
                const bool sampled = t == 0x00 || t == 0x11 || t == 0xB3 || t == 0xD0 || t == 0xD1;
                if (r == TLIST_INVALID && !sampled) continue;
                // Broken by excess. Two more make three where one is needed and two where at most
                // one is allowed, while a type without a rule is already wrong once.
                if (r == TLIST_ONE_TLV || r == TLIST_ZEROORONE_TLV || r == TLIST_INVALID) {
                    tlvs.push_back(static_cast<uint8_t>(t));
                    if (r != TLIST_INVALID) tlvs.push_back(static_cast<uint8_t>(t));
                } else {
                    // What remains is "one or more", which no excess can break. The stream holds
                    // one such TLV, and removing it brings the count to 0.
                    std::erase(tlvs, static_cast<uint8_t>(t));
                }
                const std::string messages = validation(Listed(type, tlvs), profile, &valid);
                EXPECT_FALSE(valid) << t;
                // Counting line ends shows that the scan stopped at the first failure.
                EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
                // A type without a rule is reported by its number in hex, one with a rule by its
                // name, so the text to look for depends on the rule.
                const std::string named =
                    r == TLIST_INVALID
                        ? "|0x" + hex_byte(static_cast<uint8_t>(t)) + "|"
                        : std::string("(") + map_stringify_tlv_type(static_cast<uint8_t>(t)) + ")";
                EXPECT_NE(messages.find(named), std::string::npos) << messages;
            }
        }
    }
}

// Here the caller's role matters: `controller` selects the form whose rules apply, and the same
// TLVs can pass as one and fail as the other.
struct WscCase {
    bool controller;
    uint8_t profile;
    const char *tlvs;
    bool valid;
};

// The agent form needs one 85 and one 11, and in profile 2 also one b4 and one be. The controller
// form needs one 82 and at least one 11; profile 2 allows b5 and b6 once each. So "82 11 b6 b6"
// fails in profile 2, while profile 1 does not look at b6 and passes it.
const WscCase kWscCases[] = {
    {false, 1, "85 11", true},
    {false, 1, "11 85 11", false},
    {false, 1, "11", false},
    {false, 1, "85 85 11", false},
    {false, 1, "85 11 01 01 00 e0 82", true},  // others are not looked at
    {false, 2, "85 11", false},
    {false, 2, "85 11 b4 be", true},
    {false, 2, "85 11 b4 be be", false},
    {false, 2, "85 11 b4 b4 be", false},
    {true, 1, "82 11", true},
    {true, 1, "82 11 11 11 b6 b6", true},
    {true, 1, "82", false},
    {true, 1, "82 82 11", false},
    {true, 1, "85 11", false},
    {true, 2, "82 11 11 11 b5", true},
    {true, 2, "82 11", true},
    {true, 2, "82 11 b6 b6", false},
    {true, 2, "82 11 b5 b5", false},
};

TEST(CmduValidation, TheWscCmduIsJudgedByItsFormWithoutMessages) {
    for (const WscCase &c : kWscCases) {
        // The loop variable has to be a reference: the case number is its distance from the start
        // of the array, which a copy would not have.
        SCOPED_TRACE(::testing::Message() << "controller " << c.controller << " profile "
                                          << int{c.profile} << " case " << (&c - kWscCases));
        // Starts as the opposite of the expected verdict, so a value left unwritten cannot pass.
        bool valid = !c.valid;
        EXPECT_EQ(validation(Listed(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, c.tlvs), c.profile, &valid,
                             c.controller),
                  "");
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(CmduValidation, NeitherOperationAllocates) {
    // 255 entries are the most the count can hold. 0x07 may occur any number of times, but the
    // required 0x03 and 0x83 are missing, so the calls also go through their reporting of
    // failures.
    Listed response(CMDU_TYPE_TOPOLOGY_RESPONSE, std::vector<uint8_t>(255, 0x07));
    // Set after the stream has been built, since building its vectors allocates.
    fail_allocation(1);
    stderr_of([&] {
        map_validate_cmdu_stream(response.get(), 1, false);
        map_validate_cmdu_stream(response.get(), 2, true);
        map_get_profile_mode_cmdu_stream(response.get(), nullptr, nullptr);
    });
    // An EXPECT rather than an ASSERT, so the call below is reached even when this check fails.
    EXPECT_EQ(allocations(), 0U);
    fail_allocation(0);
}

// `mode` is 0 for the agent form, 1 for the controller form and 0xFF when neither form was
// recognised.
struct DetectionCase {
    const char *what;
    const char *tlvs;
    uint8_t profile;
    uint8_t mode;
};

// A stream fitting both forms counts as the controller's, even if it would be a complete profile-2
// agent: "85 82 11 b4 be" gives profile 1, mode 1. Note "82 11 11" as well: it breaks no profile-2
// rule, but profile 2 is reported just when b5 or b6 is there too.
const DetectionCase kWscDetection[] = {
    {"profile-2 agent", "85 11 b4 be", 2, 0},
    {"profile-1 agent: profile-2 capabilities incomplete", "85 11 b4", 1, 0},
    {"two profile-2 capabilities are no profile-2 agent", "85 11 b4 b4 be", 1, 0},
    {"profile-1 controller", "82 11 11", 1, 1},
    {"profile-2 controller", "82 11 b5", 2, 1},
    {"profile-2 controller with traffic separation", "82 11 b6", 2, 1},
    {"two 802.1Q settings are no profile-2 controller", "82 11 b5 b5", 1, 1},
    {"both forms: the controller's wins", "85 82 11", 1, 1},
    {"both forms, profile-2 agent, profile-1 controller", "85 82 11 b4 be", 1, 1},
    {"no TLVs pass the empty lists", "", 1, 0xFF},
};

TEST(CmduDetection, FindsTheWscFormAndItsProfileWithoutMessages) {
    for (const DetectionCase &c : kWscDetection) {
        SCOPED_TRACE(c.what);
        const Detected d = detection(Listed(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, c.tlvs));
        EXPECT_TRUE(d.found);
        EXPECT_EQ(d.profile, c.profile);
        EXPECT_EQ(d.mode, c.mode);
        EXPECT_EQ(d.messages, "");
    }
}

TEST(CmduDetection, AWscCmduOfNeitherFormFailsBothEmptyLists) {
    // Without 85 or 82 neither form fits, so the empty lists of the row decide, and in those 0x11
    // is an unlisted type. Unlike the judgement by form, this path does write messages.
    const Detected d = detection(Listed(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, {0x11, 0x11}));
    EXPECT_FALSE(d.found);
    EXPECT_EQ(d.profile, 0xFF);
    EXPECT_EQ(d.mode, 0xFF);
    EXPECT_EQ(d.messages, kD + "TLV(TLV_TYPE_WSC) 0, but |2| times\n" + kD +
                              "P2 TLV(TLV_TYPE_WSC) 0, but |2| times\n");
}

TEST(CmduDetection, PrefersProfile1AndReportsTheFailuresOfTheOther) {
    // Complete for profile 1, but without the b3 that profile 2 requires. The stream is accepted,
    // and the failure under the other profile is reported all the same, so a message does not mean
    // that detection failed.
    Detected d = detection(Listed(CMDU_TYPE_TOPOLOGY_RESPONSE, {0x03, 0x83}));
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.profile, 1);
    EXPECT_EQ(d.mode, 0xFF);
    EXPECT_EQ(d.messages, kD + "P2 TLV(MAP_TLV_MULTIAP_PROFILE) one, but |0| times\n");

    // Adding b3 turns the result round: profile 2 is now complete, and profile 1 fails because its
    // list does not name that type.
    d = detection(Listed(CMDU_TYPE_TOPOLOGY_RESPONSE, {0x03, 0x83, 0xB3}));
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.profile, 2);
    EXPECT_EQ(d.mode, 0xFF);
    EXPECT_EQ(d.messages, kD + "TLV(MAP_TLV_MULTIAP_PROFILE) 0, but |1| times\n");

    // 9b is required in profile 1 and optional in profile 2, so both accept the stream. Profile 1
    // is chosen and there is nothing to report.
    d = detection(Listed(CMDU_CLIENT_STEERING_REQUEST, {0x9B}));
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.profile, 1);
    EXPECT_EQ(d.messages, "");
}

TEST(CmduDetection, ScansBothProfilesToTheEndReportingEveryFailure) {
    // The stream order is mixed on purpose: reports must come by ascending type, first the whole
    // of profile 1, then the whole of profile 2. Five types fail in profile 1 and six in profile
    // 2, where the missing b3 comes between 84 and d1.
    const Detected d = detection(Listed(CMDU_TYPE_TOPOLOGY_RESPONSE, {0x84, 0x02, 0x84, 0xD1}));
    EXPECT_FALSE(d.found);
    EXPECT_EQ(d.profile, 0xFF);
    // Looking up the name of an unsupported type writes a line of its own, which comes before the
    // report that uses the name. This happens once per profile.
    const std::string unknown2 = "[map_stringify_tlv_type:N]Unknown TLV type(0x2)\n";
    const std::string unknownD1 = "[map_stringify_tlv_type:N]Unknown TLV type(0xd1)\n";
    EXPECT_EQ(d.messages,
              unknown2 + kD + "TLV(UNKNOWN) 0, but |1| times\n" +                         //
                  kD + "TLV(TLV_TYPE_DEVICE_INFORMATION_TYPE) one, but 0 times\n" +       //
                  kD + "TLV(MAP_TLV_AP_OPERATIONAL_BSS) one, but 0 times\n" +             //
                  kD + "TLV(MAP_TLV_ASSOCIATED_CLIENTS) 0or1, but 2 times\n" +            //
                  unknownD1 + kD + "TLV(UNKNOWN) 0, but |1| times\n" +                    //
                  unknown2 + kD + "P2 TLV(UNKNOWN) 0, but |1| times\n" +                  //
                  kD + "P2 TLV(TLV_TYPE_DEVICE_INFORMATION_TYPE) one, but |0| times\n" +  //
                  kD + "P2 TLV(MAP_TLV_AP_OPERATIONAL_BSS) one, but |0| times\n" +        //
                  kD + "P2 TLV(MAP_TLV_ASSOCIATED_CLIENTS) 0or1, but |2| times\n" +       //
                  kD + "P2 TLV(MAP_TLV_MULTIAP_PROFILE) one, but |0| times\n" +           //
                  unknownD1 + kD + "P2 TLV(UNKNOWN) 0, but |1| times\n");

    // a1 satisfies both profiles. a5 is unlisted in profile 1 but required in profile 2, so it is
    // reported once, under profile 1. Profile 2 then lacks 85, b2, b4 and c5. The bars are part of
    // the exact wording: profile 2 puts them round each count, profile 1 just round that of an
    // unlisted type.
    const Detected report = detection(Listed(CMDU_AP_CAPABILITY_REPORT, {0xA1, 0xA5}));
    EXPECT_FALSE(report.found);
    EXPECT_EQ(report.messages,
              kD + "TLV(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES) 1orMore, but 0 times\n" +  //
                  kD + "TLV(MAP_TLV_CHANNEL_SCAN_CAPABILITY) 0, but |1| times\n" +      //
                  kD + "P2 TLV(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES) 1orMore, but |0| times\n" + kD +
                  "P2 TLV(MAP_TLV_CAC_CAPABILITY) one, but |0| times\n" +               //
                  kD + "P2 TLV(MAP_TLV_PROFILE2_AP_CAPABILITY) one, but |0| times\n" +  //
                  kD + "P2 TLV(MAP_TLV_METRIC_COLLECTION_INTERVAL) one, but |0| times\n");
}

TEST(CmduDetection, WorksWithoutOutParameters) {
    Listed profile2_only(CMDU_TYPE_TOPOLOGY_QUERY, {0xB3});
    // Fails in both profiles: b3 is unlisted in profile 1 and allowed just once in profile 2. With
    // the other two streams, the null pointers are tried on an ordinary match, a failure and a WSC
    // form.
    Listed neither(CMDU_TYPE_TOPOLOGY_QUERY, {0xB3, 0xB3});
    Listed wsc(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, {0x85, 0x11});
    // The captured messages are dropped; here just the return values count.
    stderr_of([&] {
        EXPECT_TRUE(map_get_profile_mode_cmdu_stream(profile2_only.get(), nullptr, nullptr));
        EXPECT_FALSE(map_get_profile_mode_cmdu_stream(neither.get(), nullptr, nullptr));
        EXPECT_TRUE(map_get_profile_mode_cmdu_stream(wsc.get(), nullptr, nullptr));
    });
    uint8_t profile = 0;
    stderr_of([&] {
        // Each out-parameter is optional by itself: with a null mode, the profile is still
        // written.
        EXPECT_TRUE(map_get_profile_mode_cmdu_stream(profile2_only.get(), &profile, nullptr));
    });
    EXPECT_EQ(profile, 2);
}

}  // namespace
}  // namespace corvex::testing
