// The TLV and message types beyond the core, through the JSON library: every example of the
// fixtures decodes to its listed fields, re-encodes to the same bytes and is built back from
// its JSON; message types are named both ways.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codec.h"
#include "corvex/json.h"

namespace corvex::testing {
namespace {

struct Freed {
    void operator()(void *p) const { corvex_json_free(p); }
};

std::string take(char *text) {
    std::unique_ptr<char, Freed> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

struct Example {
    std::string hex;
    std::string json;
};

// One example a line: the TLV in hex, a tab, the JSON it decodes to; '#' starts a comment.
std::vector<Example> examples() {
    std::ifstream file(CORVEX_EXTENDED_SAMPLES);
    EXPECT_TRUE(file.good()) << CORVEX_EXTENDED_SAMPLES;
    std::vector<Example> out;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

class ExtendedExample : public ::testing::TestWithParam<Example> {};

TEST_P(ExtendedExample, DecodesToItsFieldsReencodesAndIsBuiltBackFromJson) {
    const Bytes wire = hex(GetParam().hex);
    char *error = nullptr;
    const std::string json = take(corvex_tlv_to_json(wire.data(), wire.size(), &error));
    EXPECT_EQ(take(error), "");
    EXPECT_EQ(nlohmann::json::parse(json, nullptr, false),
              nlohmann::json::parse(GetParam().json, nullptr, false))
        << json;

    char *reason = nullptr;
    EXPECT_EQ(corvex_tlv_check(wire.data(), wire.size(), nullptr, &reason), CORVEX_TLV_SAME);
    EXPECT_EQ(take(reason), "");

    uint8_t *built = nullptr;
    size_t size = 0;
    ASSERT_TRUE(
        corvex_tlv_from_json(GetParam().json.data(), GetParam().json.size(), &built, &size, &error))
        << take(error);
    EXPECT_EQ(Bytes(built, built + size), wire);
    corvex_json_free(built);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExtendedExample, ::testing::ValuesIn(examples()),
                         [](const auto &info) {
                             return "tlv_" + info.param.hex.substr(0, 2) + "_line_" +
                                    std::to_string(info.index);
                         });

std::string message_json(const Bytes &cmdu) {
    char *error = nullptr;
    std::string json = take(corvex_cmdu_to_json(cmdu.data(), cmdu.size(), &error));
    EXPECT_EQ(take(error), "");
    return json;
}

// Named when shown, and the name is taken back; a code no set knows has no name, and a name
// given for it is refused.
TEST(ExtendedMessages, AreNamedBothWays) {
    struct Case {
        uint16_t code;
        const char *name;  // null: no name
    };
    const Case cases[] = {
        {0x0000, "CMDU_TYPE_TOPOLOGY_DISCOVERY"},
        {0x0002, "CMDU_TYPE_TOPOLOGY_QUERY"},  // the core's
        {0x0012, "CMDU_TYPE_GENERIC_PHY_RESPONSE"},
        {0x8032, "CMDU_ANTICIPATED_CHANNEL_PREFERENCE"},
        {0x8049, "CMDU_AVAILABLE_SPECTRUM_INQUIRY"},
        {0x8034, nullptr},
        {0x0013, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Bytes cmdu = {
            0, 0, static_cast<uint8_t>(c.code >> 8), static_cast<uint8_t>(c.code), 0, 1, 0, 0x80, 0,
            0, 0};
        const auto shown = nlohmann::json::parse(message_json(cmdu));
        EXPECT_EQ(shown.contains("message_name"), c.name != nullptr);
        nlohmann::json given = {{"message_type", c.code},
                                {"mid", 1},
                                {"message_name", c.name != nullptr ? c.name : "CMDU_NONE"},
                                {"tlvs", nlohmann::json::array()}};
        if (c.name != nullptr) {
            EXPECT_EQ(shown["message_name"], c.name);
        }
        const std::string text = given.dump();
        uint8_t *frames = nullptr;
        size_t *sizes = nullptr;
        size_t count = 0;
        char *error = nullptr;
        EXPECT_EQ(
            corvex_cmdu_from_json(text.data(), text.size(), 0, &frames, &sizes, &count, &error),
            c.name != nullptr)
            << take(error);
        corvex_json_free(frames);
        corvex_json_free(sizes);
        corvex_json_free(error);
    }
}

}  // namespace
}  // namespace corvex::testing

namespace corvex::testing {
namespace {

Bytes message(uint16_t type, const std::string &tlvs) {
    Bytes cmdu = {0, 0, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), 0, 1, 0, 0x80};
    const Bytes body = hex(tlvs + "000000");
    cmdu.insert(cmdu.end(), body.begin(), body.end());
    return cmdu;
}

const std::string kAlMac = "010006 02aabbccdd01";
const std::string kMac = "020006 02aabbccdd11";

// Profile 0 stands for the 1905.1 rules of the base messages.
TEST(ExtendedRules, BaseMessagesAreJudgedByTheirRows) {
    struct Case {
        const char *what;
        uint16_t type;
        std::string tlvs;
        const char *broken;  // empty: the rules hold
    };
    const Case cases[] = {
        {"a whole topology discovery", 0x0000, kAlMac + kMac, ""},
        {"the interface's address missing", 0x0000, kAlMac,
         "1905.1: 0x02 TLV_TYPE_MAC_ADDRESS_TYPE wanted once, seen 0 times\n"},
        {"a TLV the list does not name", 0x0000, kAlMac + kMac + "b30001 02",
         "1905.1: 0xB3 MAP_TLV_MULTIAP_PROFILE not listed for this message, seen 1 time\n"},
        {"twice what comes once", 0x0005, "080002 0002 080002 0002",
         "1905.1: 0x08 TLV_TYPE_LINK_METRIC_QUERY wanted once, seen 2 times\n"},
        {"a result code in place of metrics", 0x0006, "0c000100", ""},
        {"a query that carries nothing", 0x000D, "", ""},
        {"a type with rules of the profiles only", 0x0002, "",
         "0x0002 has no 1905.1 rules of its own\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes cmdu = message(c.type, c.tlvs);
        char *report = nullptr;
        EXPECT_EQ(corvex_cmdu_validate(cmdu.data(), cmdu.size(), 0, &report), *c.broken == '\0');
        EXPECT_EQ(take(report), c.broken);
    }
}

TEST(ExtendedRules, EachTypeSaysWhichRulesItHas) {
    EXPECT_EQ(corvex_cmdu_rules_of(0x0000), CORVEX_RULES_1905);
    EXPECT_EQ(corvex_cmdu_rules_of(0x0012), CORVEX_RULES_1905);
    EXPECT_EQ(corvex_cmdu_rules_of(0x0002), CORVEX_RULES_PROFILES);
    EXPECT_EQ(corvex_cmdu_rules_of(0x8000), CORVEX_RULES_PROFILES);
    EXPECT_EQ(corvex_cmdu_rules_of(0x8030), CORVEX_RULES_NONE);  // named, no rules
    EXPECT_EQ(corvex_cmdu_rules_of(0x0013), CORVEX_RULES_NONE);  // not even named
}

}  // namespace
}  // namespace corvex::testing

namespace corvex::testing {
namespace {

// Where a layout leaves a choice, the value's length decides and nothing is lost: what does
// not fit is refused with the reason, and what decodes but cannot come back the same says so.
TEST(ExtendedEdges, WhatDoesNotFitSaysWhy) {
    struct Case {
        const char *what;
        const char *hex;
        corvex_tlv_verdict verdict;
        const char *reason;
    };
    const Case cases[] = {
        {"a neighbour's address sent though none is named: read, but not sent back",
         "0800080002aabbccddee02", CORVEX_TLV_DIFFERS, "re-encodes to other bytes from offset 2"},
        {"an added rule cut after its flags", "b900050000000780", CORVEX_TLV_UNDECODABLE,
         "value ends at byte 5, field `precedence` needs 1 more"},
        {"bytes after the last interface", "1c00090102112233446601ff", CORVEX_TLV_UNDECODABLE,
         "1 byte follows the last field"},
        {"an empty URL", "160000", CORVEX_TLV_UNDECODABLE, "empty value"},
        {"a URL with a zero inside it: sent up to the zero", "160003610062", CORVEX_TLV_DIFFERS,
         "re-encodes to other bytes from offset 2"},
        {"a class of anticipated channels without its reserved bytes", "d600050180022434",
         CORVEX_TLV_UNDECODABLE, "value ends at byte 5, field `reserved` needs 4 more"},
        // Older drafts gave 0xD6 to 0xDA other meanings; current senders do not use them.
        {"the draft loop prevention setting", "d6000150", CORVEX_TLV_UNDECODABLE,
         "value ends at byte 1, field `classes` needs 480 more"},
        {"the draft group integrity key", "d800130110a0a1a2a3a4a5a6a7a8a9aaabacadaeaf00",
         CORVEX_TLV_UNDECODABLE, "declared length 19, the format takes exactly 29"},
        {"the draft packet filtering policy", "da000100", CORVEX_TLV_UNDECODABLE,
         "declared length 1, the format takes exactly 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes wire = hex(c.hex);
        char *reason = nullptr;
        EXPECT_EQ(corvex_tlv_check(wire.data(), wire.size(), nullptr, &reason), c.verdict);
        EXPECT_EQ(take(reason), c.reason);
    }
}

}  // namespace
}  // namespace corvex::testing
