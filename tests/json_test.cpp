// The text and JSON library: every format printed and read back, golden outputs of a few
// telling TLVs, the refusals of malformed JSON with their messages, and messages cut
// into frames.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codec.h"
#include "corvex/json.h"
#include "formats.h"
#include "json_calls.h"
#include "samples.h"

namespace corvex::testing {
namespace {

// Holds the JSON and text forms of TLVs and messages against the wire bytes they stand for. Random
// records go from wire to JSON and back, golden entries fix exact output, and tables of bad input
// fix the exact words of each refusal. The message tests turn JSON into frames, then check the
// cuts, the profile rules and the combined judgement against the separate calls. Random tests seed
// their own generators, so results repeat and do not depend on test order.
constexpr int kRecordsPerFormat = 40;

// Walks objects and arrays recursively and puts all keys into one set without their paths. A key
// that occurs in ten list entries, or at two depths, is therefore held once; arrays add no key of
// their own.
void collect_keys(const nlohmann::json &j, std::set<std::string> &keys) {
    if (j.is_object()) {
        for (const auto &item : j.items()) {
            // A text that is not valid UTF-8 is an object of its own, not a record.
            if (item.key() == "hex" && j.size() == 1) continue;
            // The text shows a WSC frame by its attributes alone, named by their names.
            if (item.key() == "wsc_attributes") {
                keys.insert(item.key());
                // Skipping the descent keeps the attribute names out of the set, where the caller
                // would look for them in the text as field keys.
                continue;
            }
            // The frame is excused only when its attributes are shown; without them the key is
            // collected and the text must name it.
            if (item.key() == "wsc_frame" && j.contains("wsc_attributes")) continue;
            keys.insert(item.key());
            collect_keys(item.value(), keys);
        }
    } else if (j.is_array()) {
        for (const auto &entry : j) collect_keys(entry, keys);
    }
}

// Carries no state: each parameter is one TLV format, and the two instantiations below supply the
// lists.
class EveryFormatInJson : public ::testing::TestWithParam<FormatCase> {};

// Record -> wire -> JSON -> wire gives the same bytes, so the JSON holds every field that
// travels; the text names every key the JSON has.
TEST_P(EveryFormatInJson, JsonReadsBackToTheSameWireAndTextNamesEveryField) {
    // Seeding from the type gives each format its own repeatable sequence, so a failure comes back
    // on the next run.
    std::mt19937 rng(GetParam().type + 1000U);
    for (int i = 0; i < kRecordsPerFormat; ++i) {
        const Sample s = sample(GetParam(), rng);
        ASSERT_FALSE(s.wire.empty());
        const std::string json = to_json(s.wire);
        // With exceptions switched off, bad JSON comes back as a discarded value, and the
        // assertion can print the text that failed.
        const auto parsed = nlohmann::json::parse(json, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << json;
        EXPECT_EQ(parsed["tlv_type"], GetParam().type);
        // An undecodable TLV is printed as raw bytes, which read back unchanged. Without this
        // check such a sample would pass the round trip without testing a single field.
        ASSERT_FALSE(parsed.contains("raw")) << json;
        const FromJson back = from_json(json);
        EXPECT_EQ(back.error, "");
        EXPECT_EQ(back.wire, s.wire) << json;

        std::set<std::string> keys;
        collect_keys(parsed, keys);
        const std::string text = to_text(s.wire);
        for (const std::string &key : keys) {
            // The text form has no line for the type or its name, so these two keys are left out
            // of the search.
            if (key == "tlv_type" || key == "tlv_name") continue;
            // The names of a field's value stand beside the field, and follow its number
            // in text.
            const size_t named = key.rfind('/');
            // For "media_type/name" the part from the slash is "/name" and the part before it is
            // "media_type", which must be a key as well; a name may not stand without its number.
            if (named != std::string::npos) {
                EXPECT_TRUE(key.substr(named) == "/name" || key.substr(named) == "/names") << key;
                EXPECT_EQ(keys.count(key.substr(0, named)), 1U) << key;
                continue;
            }
            // The colon closes the key, so a longer key that merely begins with the same letters
            // does not satisfy the search.
            EXPECT_NE(text.find(key + ":"), std::string::npos) << key << " in\n" << text;
        }
    }
}

// GoogleTest needs a unique name of letters, digits and underscores for each parameter, so format
// names must keep to that.
INSTANTIATE_TEST_SUITE_P(Tlv, EveryFormatInJson, ::testing::ValuesIn(implemented_formats()),
                         [](const auto &info) { return std::string(info.param.name); });
// The prefix must differ from the one above, since both instantiate the same suite.
INSTANTIATE_TEST_SUITE_P(ExtendedTlv, EveryFormatInJson, ::testing::ValuesIn(extended_formats()),
                         [](const auto &info) { return std::string(info.param.name); });

// The random records bring every optional part both present and absent, so that the
// properties above cover both answers of every condition.
TEST(JsonOptionalParts, ComeUpBothPresentAndAbsent) {
    struct Part {
        uint8_t type;
        const char *key;
    };
    const Part parts[] = {
        {TLV_TYPE_DEVICE_INFORMATION_TYPE, "network_membership"},
        {TLV_TYPE_DEVICE_INFORMATION_TYPE, "network_identifier"},
        {MAP_TLV_CLIENT_CAPABILITY_REPORT, "frame_body"},
        {MAP_TLV_AP_METRICS, "service_param_info_bk"},
        {MAP_TLV_AP_METRICS, "service_param_info_vi"},
        {MAP_TLV_STEERING_BTM_REPORT, "target_bssid"},
        {MAP_TLV_CHANNEL_SCAN_RES, "timestamp"},
        {MAP_TLV_CHANNEL_SCAN_RES, "ch_util"},
        {MAP_TLV_PROFILE2_ERR_CODE, "bssid"},
        {MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY, "mac"},
    };
    // The lookup and the generator are set up afresh for each part, so no part depends on those
    // before it.
    for (const Part &part : parts) {
        SCOPED_TRACE(part.key);
        const auto &formats = implemented_formats();
        const auto format = std::find_if(formats.begin(), formats.end(),
                                         [&](const FormatCase &f) { return f.type == part.type; });
        // Must come before the iterator is used; a type missing from the list would otherwise be
        // read past its end.
        ASSERT_NE(format, formats.end());
        // Parts of the same type start from the same seed, so both service parameter keys, for
        // instance, are judged on the same 60 records.
        std::mt19937 rng(part.type);
        int present = 0;
        constexpr int kSamples = 60;
        for (int i = 0; i < kSamples; ++i) {
            std::set<std::string> keys;
            collect_keys(nlohmann::json::parse(to_json(sample(*format, rng).wire)), keys);
            // Adds at most 1 per record. For a part inside a list, one entry that has it makes the
            // record count as present, so absent means that no entry has it.
            present += keys.count(part.key) != 0 ? 1 : 0;
        }
        // Both bounds are strict: 0 would mean the part never came up and 60 that it was never
        // missing, and either leaves one branch untested.
        EXPECT_GT(present, 0);
        EXPECT_LT(present, kSamples);
    }
}

// The wire is in hex; the JSON and the text are compared whole, so key order, spacing and line
// breaks all count.
struct Golden {
    const char *what;
    const char *wire;
    const char *json;
    const char *text;
};

// In the first entry, 02 announces two classes: 0x51 (81) with one channel 0x24 (36) and
// separation 5, then 0x73 (115) with none, shown as an empty array and as "0 entries". The union
// entry needs the longer raw string delimiter because its text contains a closing parenthesis
// followed by a quote, which would end a plain one.
const Golden kGolden[] = {
    {"nested lists", "8c 000d 02aabbccdd01 02 51 01 24 05 73 00",
     R"({"tlv_type":140,"tlv_name":"MAP_TLV_RADIO_OPERATION_RESTRICTION","radio_id":"02:aa:bb:cc:dd:01","restricted_op_class":[{"op_class":81,"restricted_channels":[{"channel":36,"min_freq_sep":5}]},{"op_class":115,"restricted_channels":[]}]})",
     "radio_id: 02:aa:bb:cc:dd:01\n"
     "restricted_op_class: 2 entries\n"
     "  - op_class: 81\n"
     "    restricted_channels: 1 entry\n"
     "      - channel: 36\n"
     "        min_freq_sep: 5\n"
     "  - op_class: 115\n"
     "    restricted_channels: 0 entries"},
    {"a union: an IEEE 802.11 interface and one of no media data",
     "03 0023 02aabbccdd00 02 02aabbccdd01 0101 0a 02aabbccdd02 40 01 24 2a 02aabbccdd03 0001 00",
     R"j({"tlv_type":3,"tlv_name":"TLV_TYPE_DEVICE_INFORMATION_TYPE","al_mac_address":"02:aa:bb:cc:dd:00","local_interfaces":[{"mac_address":"02:aa:bb:cc:dd:01","media_type":257,"media_type/name":"IEEE 802.11g (2.4 GHz)","network_membership":"02:aa:bb:cc:dd:02","role":4,"role/name":"Non-AP STA","ap_channel_band":1,"ap_ch_freq_1":36,"ap_ch_freq_2":42},{"mac_address":"02:aa:bb:cc:dd:03","media_type":1,"media_type/name":"IEEE 802.3ab gigabit Ethernet"}]})j",
     "al_mac_address: 02:aa:bb:cc:dd:00\n"
     "local_interfaces: 2 entries\n"
     "  - mac_address: 02:aa:bb:cc:dd:01\n"
     "    media_type: 0x0101 IEEE 802.11g (2.4 GHz)\n"
     "    network_membership: 02:aa:bb:cc:dd:02\n"
     "    role: 4 Non-AP STA\n"
     "    ap_channel_band: 1\n"
     "    ap_ch_freq_1: 36\n"
     "    ap_ch_freq_2: 42\n"
     "  - mac_address: 02:aa:bb:cc:dd:03\n"
     "    media_type: 0x0001 IEEE 802.3ab gigabit Ethernet"},
    {"an optional part present", "91 0004 00 03 0102",
     R"({"tlv_type":145,"tlv_name":"MAP_TLV_CLIENT_CAPABILITY_REPORT","result_code":0,"result_code/name":"Success","frame_body":"030102"})",
     "result_code: 0x00 Success\nframe_body: hex 030102"},
    {"an optional part absent", "91 0001 01",
     R"({"tlv_type":145,"tlv_name":"MAP_TLV_CLIENT_CAPABILITY_REPORT","result_code":1,"result_code/name":"Unspecified failure"})",
     "result_code: 0x01 Unspecified failure"},
    {"texts with a zero byte, a quote and bytes that are not UTF-8",
     "b6 000c 02 03 61 00 22 0064 02 ff fe 0065",
     R"({"tlv_type":182,"tlv_name":"MAP_TLV_TRAFFIC_SEPARATION_POLICY","data":[{"ssid":"a\u0000\"","vid":100},{"ssid":{"hex":"fffe"},"vid":101}]})",
     "data: 2 entries\n"
     "  - ssid: \"a\\x00\\\"\"\n"
     "    vid: 100\n"
     "  - ssid: \"\\xff\\xfe\"\n"
     "    vid: 101"},
    // Texts are copied in runs between the bytes that need a word of their own; one that
    // turns out not to be UTF-8 only at its end is still shown whole as hex.
    {"texts of UTF-8, escapes and DEL, and one cut short after its escapes",
     "b6 0010 02 05 c3a9097f5c 0064 04 61620ac3 0065",
     "{\"tlv_type\":182,\"tlv_name\":\"MAP_TLV_TRAFFIC_SEPARATION_POLICY\",\"data\":[{\"ssid\":"
     "\"\xc3\xa9\\t\x7f\\\\\",\"vid\":100},{\"ssid\":{\"hex\":\"61620ac3\"},\"vid\":101}]}",
     "data: 2 entries\n"
     "  - ssid: \"\xc3\xa9\\x09\\x7f\\\\\"\n"
     "    vid: 100\n"
     "  - ssid: \"ab\\x0a\\xc3\"\n"
     "    vid: 101"},
    // Longer texts are looked at a word at a time: one plain to its end, one with a quote
    // in its second word.
    {"texts longer than a word",
     "b6 0021 02 0f 686f6d652d6e6574776f726b2d3567 0064 0b 67756573742d6e65742278 0065",
     R"({"tlv_type":182,"tlv_name":"MAP_TLV_TRAFFIC_SEPARATION_POLICY","data":[{"ssid":"home-network-5g","vid":100},{"ssid":"guest-net\"x","vid":101}]})",
     "data: 2 entries\n"
     "  - ssid: \"home-network-5g\"\n"
     "    vid: 100\n"
     "  - ssid: \"guest-net\\\"x\"\n"
     "    vid: 101"},
    {"a TLV that does not decode", "8c 0007 02aabbccdd01 01",
     R"({"tlv_type":140,"tlv_name":"MAP_TLV_RADIO_OPERATION_RESTRICTION","raw":"02aabbccdd0101","error":"value ends at byte 7, field `restricted_op_class` needs 2 more"})",
     "raw: hex 02aabbccdd0101\nerror: \"value ends at byte 7, field `restricted_op_class` needs 2 "
     "more\""},
};

// Each entry is checked three ways: printed as JSON, printed as text, and read back from the JSON.
// The entry that does not decode takes the same path, since its raw bytes must return too.
TEST(JsonGolden, RepresentativeTlvsPrintAsExpectedAndReadBack) {
    for (const Golden &g : kGolden) {
        SCOPED_TRACE(g.what);
        const Bytes wire = hex(g.wire);
        const std::string json = to_json(wire);
        EXPECT_EQ(json, g.json);
        // A second parser has to accept the output, which guards against a golden string that is
        // itself not JSON.
        EXPECT_FALSE(nlohmann::json::parse(json, nullptr, false).is_discarded());
        EXPECT_EQ(to_text(wire), g.text);
        EXPECT_EQ(from_json(json).wire, wire);
    }
}

TEST(JsonGolden, TextLinesTakeTheGivenIndent) {
    // The given indent goes before every line, the first included, and no newline follows the
    // last.
    EXPECT_EQ(to_text(hex("8d 0007 02aabbccdd01 11"), 4),
              "    radio_id: 02:aa:bb:cc:dd:01\n    tx_power_limit: 17");
    // Nested entries, with indents on both sides of what one copy of spaces covers.
    const Bytes bridging = hex("04 0014 01 03 02aabbccdd10 02aabbccdd20 02aabbccdd11");
    const std::string flat = to_text(bridging);
    // Makes sure that the sample really has a line with six spaces of its own; an indent of 59
    // then asks for 65 in a row.
    ASSERT_NE(flat.find("\n      - mac_address: 02:aa:bb:cc:dd:20"), std::string::npos);
    for (unsigned indent : {1U, 59U, 60U, 62U, 64U, 65U, 300U}) {
        SCOPED_TRACE(indent);
        const std::string spaces(indent, ' ');
        std::string expected = spaces;
        // Builds the expected text independently of the library: the indent once at the start and
        // once after each newline.
        for (char c : flat) expected += c == '\n' ? "\n" + spaces : std::string(1, c);
        EXPECT_EQ(to_text(bridging, indent), expected);
    }
}

// The JSON is a std::string because some entries are built at run time, while the messages are
// fixed.
struct Refusal {
    const char *what;
    std::string json;
    const char *error;
};

// Produces a complete TLV around n list entries, so that 256 of them break only the limit of the
// one-byte count.
std::string many_op_classes(size_t n) {
    std::string list;
    for (size_t i = 0; i < n; ++i) {
        list += std::string(i == 0 ? "" : ",") + R"({"op_class":1,"channel":2})";
    }
    return R"({"tlv_type":143,"radio_id":"02:aa:bb:cc:dd:01","op_ch_op_class":[)" + list +
           R"(],"curr_tx_power":3})";
}

// Messages lead with a path whose indices start at 0, so the third bad entry is [2]. The syntax
// error falls on column 15 because the input has 14 characters and ends where a key should begin.
// In the self-sized run "0501" there are 2 bytes, but the first says 5.
const Refusal kRefusals[] = {
    {"syntax error", R"({"tlv_type":1,)",
     "parse error at line 1, column 15: syntax error while parsing object key - unexpected end "
     "of input; expected string literal"},
    {"not an object", "[1]", "TLV: expected an object"},
    {"missing type", R"({"al_mac_address":"02:aa:bb:cc:dd:01"})", "tlv_type: missing"},
    {"unsupported type", R"({"tlv_type":250})",
     "tlv_type: 250 is not a supported type; give its value as \"raw\""},
    {"name of another type", R"({"tlv_type":1,"tlv_name":"TLV_TYPE_WSC"})",
     "tlv_name: \"TLV_TYPE_WSC\" is not the name of type 1"},
    {"missing field", R"({"tlv_type":1})", "al_mac_address: missing"},
    {"wrong type", R"({"tlv_type":1,"al_mac_address":7})",
     "al_mac_address: expected a MAC address, got a number"},
    {"malformed address", R"({"tlv_type":1,"al_mac_address":"02:aa:bb"})",
     "al_mac_address: 3 bytes, not 6"},
    {"out of range in a list",
     R"({"tlv_type":143,"radio_id":"02:aa:bb:cc:dd:01","op_ch_op_class":[{"op_class":1,"channel":2},{"op_class":1,"channel":2},{"op_class":300,"channel":2}],"curr_tx_power":3})",
     "op_ch_op_class[2].op_class: 300 does not fit u8"},
    {"negative", R"({"tlv_type":141,"radio_id":"02:aa:bb:cc:dd:01","tx_power_limit":-1})",
     "tx_power_limit: -1 is negative"},
    {"not a whole number",
     R"({"tlv_type":141,"radio_id":"02:aa:bb:cc:dd:01","tx_power_limit":1.5})",
     "tx_power_limit: 1.5 is not a whole number"},
    {"more bits than the field has",
     R"({"tlv_type":161,"op_ch_metric_reporting":2,"non_op_ch_metric_reporting":0,"agent_init_rcpi_steering":0})",
     "op_ch_metric_reporting: 2 does not fit 1 bit"},
    {"above the limit the encoder holds to", R"({"tlv_type":13,"role":1})", "role: 1 is above 0"},
    {"array longer than its count can say", many_op_classes(256),
     "op_ch_op_class: 256 entries, at most 255"},
    {"unknown key", R"({"tlv_type":1,"al_mac_address":"02:aa:bb:cc:dd:01","colour":"red"})",
     "colour: not a field of this record here"},
    {"unknown key in a list entry",
     R"({"tlv_type":143,"radio_id":"02:aa:bb:cc:dd:01","op_ch_op_class":[{"op_class":1,"channel":2,"width":3}],"curr_tx_power":3})",
     "op_ch_op_class[0].width: not a field of this record here"},
    {"a field that does not travel here", R"({"tlv_type":145,"result_code":1,"frame_body":"0100"})",
     "frame_body: not a field of this record here"},
    {"SSID too long",
     R"({"tlv_type":131,"radio":[{"radio_id":"02:aa:bb:cc:dd:01","bss":[{"bssid":"02:aa:bb:cc:dd:02","ssid":"0123456789012345678901234567890123"}]}]})",
     "radio[0].bss[0].ssid: 34 bytes, at most 32"},
    {"a self-sized run whose first byte disagrees",
     R"({"tlv_type":145,"result_code":0,"frame_body":"0501"})",
     "frame_body: its first byte, 5, must be its length, 2"},
    {"an empty time", R"({"tlv_type":168,"time":""})", "time: must not be empty"},
    {"a value that its receivers refuse", R"({"tlv_type":194,"frame_body":""})",
     "TLV: encodes to a TLV that does not decode: Empty tlv"},
};

// Errors are compared whole, so a change of wording in the library shows here. The wire must also
// be empty: a refusal hands back no partial bytes.
TEST(JsonRefusals, EachNamesTheFieldAndWhatIsWrong) {
    for (const Refusal &r : kRefusals) {
        SCOPED_TRACE(r.what);
        const FromJson result = from_json(r.json);
        EXPECT_TRUE(result.wire.empty());
        EXPECT_EQ(result.error, r.error);
    }
}

// A BTM report's target is shown wherever a receiver found one, and where a sender puts it.
TEST(JsonTrailing, ABtmTargetIsShownWhenReceivedOrSent) {
    // Reading the JSON back need not give the received bytes, hence a separate column for what is
    // sent.
    struct Case {
        const char *wire;
        const char *target;  // null when the JSON has none
        const char *sent;
    };
    // In the first case status 00 came with a target: it is shown but not sent, so the length
    // falls from 0x13 to 0x0d. In the last, status 06 came without one: zeros are shown and sent,
    // and the length grows from 0x0d to 0x13.
    const Case cases[] = {
        {"9c 0013 02aabbccdd01 3c2eff000001 00 02aabbccdd02", "02:aa:bb:cc:dd:02",
         "9c 000d 02aabbccdd01 3c2eff000001 00"},
        {"9c 000d 02aabbccdd01 3c2eff000001 00", nullptr, "9c 000d 02aabbccdd01 3c2eff000001 00"},
        {"9c 000d 02aabbccdd01 3c2eff000001 06", "00:00:00:00:00:00",
         "9c 0013 02aabbccdd01 3c2eff000001 06 000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire);
        const auto json = nlohmann::json::parse(to_json(hex(c.wire)));
        if (c.target == nullptr) {
            // Asking with contains matters, because reading a missing key of a constant nlohmann
            // value with brackets is undefined.
            EXPECT_FALSE(json.contains("target_bssid"));
        } else {
            EXPECT_EQ(json["target_bssid"], c.target);
        }
        EXPECT_EQ(from_json(json.dump()).wire, hex(c.sent));
    }
    // With status 6 the target travels, so JSON that leaves it out is refused and not filled with
    // zeros, unlike a received report that lacks one.
    EXPECT_EQ(
        from_json(
            R"({"tlv_type":156,"bssid":"02:aa:bb:cc:dd:01","sta_mac_addr":"3c:2e:ff:00:00:01","status_code":6})")
            .error,
        "target_bssid: missing");
}

TEST(JsonRaw, AValueGivenAsBytesTravelsAsItStands) {
    // Type 250 has no known format, so only its value is given; the length 0002 is worked out from
    // the two bytes.
    EXPECT_EQ(from_json(R"({"tlv_type":250,"raw":"0102"})").wire, hex("fa 0002 0102"));
    // An undecodable TLV's JSON reads back to its own bytes.
    const Bytes broken = hex("8c 0007 02aabbccdd01 01");
    // The value breaks off inside the list, so printing falls back to raw bytes, and the reader
    // takes those without checking them against the format.
    EXPECT_EQ(from_json(to_json(broken)).wire, broken);
}

TEST(JsonBounds, NothingIsReadPastTheGivenSize) {
    const Bytes wire = hex("01 0006 02aabbccdd01");
    // Runs through every size below the full 9 bytes, from nothing at all, through a header cut
    // short, to a value lacking its last byte.
    for (size_t size = 0; size < wire.size(); ++size) {
        SCOPED_TRACE(size);
        auto exact = exact_copy(wire);
        char *error = nullptr;
        EXPECT_EQ(corvex_tlv_to_json(exact.get(), size, &error), nullptr);
        // Each failure has to say something; a null result with an empty message would leave the
        // caller without a reason.
        EXPECT_NE(take(error), "");
        // The places for the offset and the reason may both be null when only the verdict is
        // wanted.
        EXPECT_EQ(corvex_tlv_check(exact.get(), size, nullptr, nullptr), CORVEX_TLV_UNDECODABLE);
    }
    // A JSON text is read up to its size, not to a zero byte.
    const std::string json = R"({"tlv_type":1,"al_mac_address":"02:aa:bb:cc:dd:01"}garbage)";
    uint8_t *tlv = nullptr;
    size_t size = 0;
    // "garbage" has 7 letters, so the size passed ends right at the closing brace.
    ASSERT_TRUE(corvex_tlv_from_json(json.data(), json.size() - 7, &tlv, &size, nullptr));
    EXPECT_EQ(Bytes(tlv, tlv + size), wire);
    // The bytes belong to the caller after success and go back through the library's own release
    // function.
    corvex_json_free(tlv);
}

TEST(JsonCheck, VerdictsAndReasons) {
    struct Case {
        const char *wire;
        corvex_tlv_verdict verdict;
        size_t differs_at;
        const char *reason;
    };
    // The offset counts from the type byte. The BTM report grows from length 0x000d to 0x0013 when
    // encoded again, so bytes 0 and 1 agree and byte 2 is the first to differ. Undecodable TLVs
    // have no offset to report and leave 0.
    const Case cases[] = {
        {"01 0006 02aabbccdd01", CORVEX_TLV_SAME, 0, ""},
        // A BTM report with a status but no target re-encodes with a target of zeros.
        {"9c 000d 02aabbccdd01 3c2eff000001 06", CORVEX_TLV_DIFFERS, 2,
         "re-encodes to other bytes from offset 2"},
        {"8d 0006 02aabbccdd01", CORVEX_TLV_UNDECODABLE, 0,
         "declared length 6, the format takes exactly 7"},
        {"9b 0000", CORVEX_TLV_UNDECODABLE, 0, "Empty tlv"},
        {"a8 0001 00", CORVEX_TLV_UNDECODABLE, 0, "Invalid time len!"},
        {"fa 0000", CORVEX_TLV_UNDECODABLE, 0, "unknown TLV type 0xfa"},
        {"03 0010 02aabbccdd00 01 02aabbccdd01 0101 07", CORVEX_TLV_UNDECODABLE, 0,
         "field `media_specific_data_size` is 7, the fields before it make it 10"},
        {"83 000f 01 02aabbccdd01 01 02aabbccdd02 21", CORVEX_TLV_UNDECODABLE, 0,
         "field `ssid` is 33 bytes long, at most 32"},
        {"03 0008 02aabbccdd00 00 ff", CORVEX_TLV_UNDECODABLE, 0, "1 byte follows the last field"},
        {"99 0013 02aabbccdd01 51 24 02aabbccdd02 00 00 01 00 51", CORVEX_TLV_UNDECODABLE, 0,
         "field `ch_list`: its size says 0, below the 1 it also counts"},
        // The value ends where the next channel report's size byte would be.
        {"99 0014 02aabbccdd01 51 24 02aabbccdd02 00 00 02 02 51 06", CORVEX_TLV_UNDECODABLE, 0,
         "value ends at byte 20, field `report_len` needs 1 more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire);
        const Bytes wire = hex(c.wire);
        size_t at = 0;
        char *reason = nullptr;
        // Declared outside the captured call, which assigns it by reference, so the verdict is
        // still there to compare once standard error has been read.
        corvex_tlv_verdict verdict = CORVEX_TLV_SAME;
        // What the codec has to say goes into the reason, not to standard error.
        EXPECT_EQ(
            stderr_of([&] { verdict = corvex_tlv_check(wire.data(), wire.size(), &at, &reason); }),
            "");
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(at, c.differs_at);
        EXPECT_EQ(take(reason), c.reason);
    }
}

// A message of TLVs, as frames: header fields and the TLV list.
struct Frames {
    // After success the error is empty; after a failure it is the frame list that stays empty.
    std::vector<Bytes> frames;
    std::string error;
};
// Takes the frames as one block of bytes and a list of sizes, and cuts the block by adding up the
// sizes. Sizes of 88 and 91, for example, give the ranges 0 to 88 and 88 to 179. A max_frame of 0
// selects the library's limit of 1500 bytes, as a later test shows.
Frames message_frames(const std::string &json, size_t max_frame) {
    // Both pointers start as null because the release at the end runs after failures too.
    uint8_t *bytes = nullptr;
    size_t *sizes = nullptr;
    size_t count = 0;
    char *error = nullptr;
    Frames result;
    if (corvex_cmdu_from_json(json.data(), json.size(), max_frame, &bytes, &sizes, &count,
                              &error)) {
        size_t at = 0;
        for (size_t i = 0; i < count; ++i) {
            // Each frame is copied, so the result stays valid once the block is released.
            result.frames.emplace_back(bytes + at, bytes + at + sizes[i]);
            at += sizes[i];
        }
    } else {
        result.error = take(error);
    }
    corvex_json_free(bytes);
    corvex_json_free(sizes);
    return result;
}

// Every TLV is the same, 3 + 6 + 7 = 16 bytes, so tests can work out frame sizes by division. The
// message has type 3 and identifier 77, which is 0x4d on the wire.
std::string neighbors_message(int tlvs) {
    std::string list;
    for (int i = 0; i < tlvs; ++i) {
        list +=
            std::string(i == 0 ? "" : ",") +
            R"({"tlv_type":7,"local_mac_address":"02:aa:bb:cc:dd:01","neighbors":[{"mac_address":"02:aa:bb:cc:dd:02","bridge_flag":1}]})";
    }
    return R"({"message_type":3,"mid":77,"relay":false,"tlvs":[)" + list + "]}";
}

TEST(JsonMessages, AMessageIsCutAtTlvBoundariesIntoFramesThatFit) {
    // Each neighbour TLV takes 16 bytes; 40 of them need more than one 100-byte frame.
    const Frames cut = message_frames(neighbors_message(40), 100);
    ASSERT_EQ(cut.error, "");
    ASSERT_GT(cut.frames.size(), 1U);
    Bytes joined;
    for (size_t i = 0; i < cut.frames.size(); ++i) {
        const Bytes &f = cut.frames[i];
        SCOPED_TRACE(i);
        EXPECT_LE(f.size(), 100U);
        // All frames repeat the same first six bytes: version, reserved byte, message type and
        // message identifier.
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 6), hex("00 00 0003 004d"));
        // Byte 6 numbers the fragments from 0, in the order the library returns them.
        EXPECT_EQ(f[6], i);
        // Only the last fragment has the top bit set, which tells a receiver that no more will
        // come.
        EXPECT_EQ(f[7], i + 1 == cut.frames.size() ? 0x80 : 0x00);
        // A multiple of 16 after the header proves that no TLV was split. The last frame leaves a
        // remainder of 3, the End of message TLV.
        EXPECT_EQ((f.size() - 8) % 16, i + 1 == cut.frames.size() ? 3U : 0U);
        joined.insert(joined.end(), f.begin() + 8, f.end());
    }
    // Joined without their headers, the frames hold all 40 TLVs and one End of message, so nothing
    // was lost or repeated at a cut.
    EXPECT_EQ(joined.size(), 40U * 16 + 3);
    EXPECT_EQ(Bytes(joined.end() - 3, joined.end()), hex("00 0000"));

    // Whole, the message reads back to the same JSON.
    Bytes whole = Bytes(cut.frames[0].begin(), cut.frames[0].begin() + 8);
    whole.insert(whole.end(), joined.begin(), joined.end());
    char *error = nullptr;
    const auto json =
        nlohmann::json::parse(take(corvex_cmdu_to_json(whole.data(), whole.size(), &error)));
    EXPECT_EQ(json["message_type"], 3);
    EXPECT_EQ(json["mid"], 77);
    EXPECT_EQ(json["relay"], false);
    EXPECT_EQ(json["tlvs"].size(), 40U);
    // Looks at the last TLV, so a reader that stopped early would be noticed.
    EXPECT_EQ(json["tlvs"][39]["neighbors"][0]["bridge_flag"], 1);
}

TEST(JsonMessages, RefusalsNameTheTlvAndField) {
    // A size of 0 keeps the frame limit out of these cases; each input has exactly one thing wrong
    // with it.
    EXPECT_EQ(message_frames(R"({"message_type":3,"tlvs":[]})", 0).error, "mid: missing");
    EXPECT_EQ(message_frames(R"({"message_type":3,"mid":1,"tlvs":[{"tlv_type":1}]})", 0).error,
              "tlvs[0].al_mac_address: missing");
    EXPECT_EQ(message_frames(R"({"message_type":3,"mid":1,"tlvs":[],"x":0})", 0).error,
              "x: not a field of this record here");
    // The relay flag takes a JSON boolean only, unlike the one-bit fields of a TLV, which accept
    // numbers as well as true and false.
    EXPECT_EQ(message_frames(R"({"message_type":3,"mid":1,"relay":1,"tlvs":[]})", 0).error,
              "relay: expected true or false, got 1");
}

// A topology response under profile 2 without the Multi-AP profile TLV.
TEST(JsonMessages, ProfileReportsNameTheBrokenRule) {
    // The decimal types 3, 128 and 131 are 0x03, 0x80 and 0x83 on the wire.
    const Frames f = message_frames(
        R"({"message_type":3,"mid":1,"tlvs":[{"tlv_type":3,"al_mac_address":"02:aa:bb:cc:dd:00","local_interfaces":[]},{"tlv_type":128,"supported_services":[{"service":0}]},{"tlv_type":131,"radio":[]}]})",
        0);
    ASSERT_EQ(f.frames.size(), 1U);
    const Bytes &m = f.frames[0];
    char *report = nullptr;
    const bool p1 = corvex_cmdu_validate(m.data(), m.size(), 1, &report);
    // The report is taken before the next call writes to the same pointer, and is kept so that a
    // failure can print it.
    const std::string p1_report = take(report);
    EXPECT_TRUE(p1) << p1_report;
    // The same bytes pass profile 1 and fail profile 2, so the verdict depends on the profile
    // asked for.
    EXPECT_FALSE(corvex_cmdu_validate(m.data(), m.size(), 2, &report));
    EXPECT_NE(
        take(report).find("profile 2: 0xB3 MAP_TLV_MULTIAP_PROFILE wanted once, seen 0 times"),
        std::string::npos);
    uint8_t profile = 0;
    uint8_t mode = 0;
    // Detection finds the profile whose rules the message keeps, here 1. The mode is 0xFF because
    // this is not a WSC message.
    EXPECT_TRUE(corvex_cmdu_detect_profile(m.data(), m.size(), &profile, &mode, &report));
    EXPECT_EQ(profile, 1);
    EXPECT_EQ(mode, 0xFF);
    // The pointer still held the address of the report taken earlier, so detection has to set it
    // to null when there is nothing to report.
    EXPECT_EQ(report, nullptr);
}

// The words of a broken rule for a type without a name and a count of two digits, and of a
// message type without rules, in full.
TEST(JsonMessages, ProfileReportsWordUnknownTypesAndCountsInFull) {
    // A header written out by hand: type 0x0003, identifier 1, fragment 0 and the last-fragment
    // bit.
    Bytes m = hex("00 00 0003 0001 00 80");
    for (int i = 0; i < 12; ++i) m.insert(m.end(), {0x30, 0x00, 0x00});
    m.insert(m.end(), {0x00, 0x00, 0x00});
    // The expected words depend on 0x30 having no name; if it were ever given one, this line would
    // say so before the comparison fails.
    ASSERT_EQ(corvex_tlv_type_name(0x30), nullptr);
    char *report = nullptr;
    EXPECT_FALSE(corvex_cmdu_validate(m.data(), m.size(), 2, &report));
    EXPECT_NE(take(report).find(
                  "profile 2: 0x30 (unknown type) not listed for this message, seen 12 times\n"),
              std::string::npos);
    // Bytes 2 and 3 hold the message type, high byte first, so the same TLVs now stand under type
    // 0x7ABC.
    m[2] = 0x7A;
    m[3] = 0xBC;
    EXPECT_FALSE(corvex_cmdu_validate(m.data(), m.size(), 1, &report));
    EXPECT_EQ(take(report), "0x7ABC is not a Multi-AP message type\n");
    // Profile 0 asks for the 1905.1 rules alone, so the same unknown type is refused in other
    // words.
    EXPECT_FALSE(corvex_cmdu_validate(m.data(), m.size(), 0, &report));
    EXPECT_EQ(take(report), "0x7ABC has no 1905.1 rules of its own\n");
}

// A message of `type` carrying TLVs of the given types with empty values: the rules look at
// the types alone.
Bytes message_of(uint16_t type, std::initializer_list<std::pair<uint8_t, int>> tlvs) {
    // The type is split high byte first; identifier 1 and the last-fragment bit make this a
    // complete message in one frame.
    Bytes m = {0x00, 0x00, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), 0x00, 0x01,
               0x00, 0x80};
    for (const auto &[tlv_type, times] : tlvs) {
        for (int i = 0; i < times; ++i) m.insert(m.end(), {tlv_type, 0x00, 0x00});
    }
    // End of message is added here, so callers list only the TLVs before it.
    m.insert(m.end(), {0x00, 0x00, 0x00});
    return m;
}

// What one message's judgement says of a verdict: kept, and its lines.
struct Verdict {
    bool kept;
    std::string lines;
};

// The one judgement of a message tells every verdict as the separate calls tell it: each
// profile's, the 1905.1 rules' for a type that has them, the WSC form, the set of rules.
TEST(JsonMessages, OneJudgementTellsWhatEachCheckTells) {
    // The table covers messages kept, messages broken, each WSC form and neither, a type without
    // rules, very long TLV lists, and five bytes that are too few for a header.
    const struct {
        const char *what;
        Bytes message;
    } cases[] = {
        {"topology response, profile 1 only",
         message_of(0x0003, {{0x03, 1}, {0x80, 1}, {0x83, 1}})},
        {"topology response, unknown types", message_of(0x0003, {{0x30, 12}})},
        {"WSC, agent form", message_of(0x0009, {{0x85, 1}, {0x11, 1}})},
        {"WSC, controller form", message_of(0x0009, {{0x82, 1}, {0x11, 2}})},
        {"WSC, neither form", message_of(0x0009, {{0x11, 1}, {0x01, 1}})},
        {"topology discovery, kept", message_of(0x0000, {{0x01, 1}, {0x02, 1}})},
        {"topology discovery, broken", message_of(0x0000, {{0x01, 2}})},
        {"a type without rules", message_of(0x7ABC, {{0x01, 1}})},
        {"more TLVs than a message lists", message_of(0x0003, {{0x03, 1}, {0x80, 300}})},
        {"more TLVs in a base message", message_of(0x0000, {{0x01, 256}})},
        {"shorter than a header", hex("00 00 0003 00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes &m = c.message;
        corvex_cmdu_judgement j{};
        // A first call without a buffer only measures: it returns the size of all the lines, which
        // is also the last end offset.
        const size_t size = corvex_cmdu_judge(m.data(), m.size(), &j, nullptr, 0);
        ASSERT_EQ(size, j.ends[2]);
        std::string lines(size, '\0');
        // The second call writes the lines, and must arrive at the same size again.
        ASSERT_EQ(corvex_cmdu_judge(m.data(), m.size(), &j, lines.data(), lines.size()), size);
        // The lines of the three verdicts lie end to end, and ends holds where each one stops.
        // With ends of 10, 25 and 25, verdict 0 has bytes 0 to 10, verdict 1 has 10 to 25, and
        // verdict 2 has none.
        const auto part = [&](size_t i) {
            const size_t begin = i == 0 ? 0 : j.ends[i - 1];
            return Verdict{j.kept[i], lines.substr(begin, j.ends[i] - begin)};
        };
        // Gives the separate call's answer in the same shape; a null report counts as no lines, as
        // a kept message has nothing to say.
        const auto validated = [&](uint8_t profile) {
            char *report = nullptr;
            const bool kept = corvex_cmdu_validate(m.data(), m.size(), profile, &report);
            return Verdict{kept, report != nullptr ? take(report) : ""};
        };
        // Profiles 1 and 2 are verdicts 0 and 1 of the judgement; verdict 2 is that of the 1905.1
        // rules.
        for (uint8_t p = 1; p <= 2; ++p) {
            const Verdict judged = part(p - 1U);
            const Verdict checked = validated(p);
            EXPECT_EQ(judged.kept, checked.kept) << "profile " << int{p};
            EXPECT_EQ(judged.lines, checked.lines) << "profile " << int{p};
        }
        // Below 8 bytes there is no complete header, so the 1905.1 verdict is expected to be not
        // kept and without lines.
        const bool has_1905 = m.size() >= 8 && j.rules == CORVEX_RULES_1905;
        const Verdict base = part(2);
        // The separate check runs only for types with 1905.1 rules. Others must be marked as not
        // kept but say nothing, though asking the separate call directly would give a line.
        EXPECT_EQ(base.kept, has_1905 && validated(0).kept);
        EXPECT_EQ(base.lines, has_1905 ? validated(0).lines : "");
        // The comparisons that follow read the message type from bytes 2 and 3, so the short case
        // stops here.
        if (m.size() < 8) continue;
        EXPECT_EQ(j.rules, corvex_cmdu_rules_of(static_cast<uint16_t>(m[2] << 8 | m[3])));
        uint8_t profile = 0;
        uint8_t mode = 0;
        // The result is ignored because some cases fit no profile; only the mode is compared.
        corvex_cmdu_detect_profile(m.data(), m.size(), &profile, &mode, nullptr);
        EXPECT_EQ(j.wsc_form, mode);
    }
}

// Some of the words in full, and a buffer too small left untouched.
TEST(JsonMessages, OneJudgementWordsTheRulesInTheCallersBuffer) {
    const Bytes m = message_of(0x0009, {{0x82, 1}, {0x11, 1}});
    corvex_cmdu_judgement j{};
    char lines[64];
    // Filling the buffer with a visible mark makes any write to it show up later.
    std::memset(lines, '#', sizeof lines);
    // The answer is 0 because both profiles are kept and this type has no 1905.1 rules, so there
    // is not a line to write even though kept[2] is false.
    EXPECT_EQ(corvex_cmdu_judge(m.data(), m.size(), &j, lines, sizeof lines), 0U);
    EXPECT_TRUE(j.kept[0] && j.kept[1] && !j.kept[2]);
    EXPECT_EQ(j.wsc_form, 1);

    const Bytes broken = message_of(0x0000, {{0x01, 2}});
    // Eight bytes are too few for the lines. The call still returns the full size, which the
    // string below is made to fit.
    const size_t size = corvex_cmdu_judge(broken.data(), broken.size(), &j, lines, 8);
    // The marks were not renewed in between, so this also shows that the first call wrote nothing.
    EXPECT_EQ(std::string(lines, sizeof lines), std::string(sizeof lines, '#'));
    std::string words(size, '\0');
    corvex_cmdu_judge(broken.data(), broken.size(), &j, words.data(), words.size());
    EXPECT_EQ(j.rules, CORVEX_RULES_1905);
    // The third verdict starts where the second ends. One 0x01 too many and a missing 0x02 are two
    // broken rules, each on a line of its own.
    EXPECT_EQ(words.substr(j.ends[1]),
              "1905.1: 0x01 TLV_TYPE_AL_MAC_ADDRESS_TYPE wanted once, seen 2 times\n"
              "1905.1: 0x02 TLV_TYPE_MAC_ADDRESS_TYPE wanted once, seen 0 times\n");
    EXPECT_EQ(words.substr(0, j.ends[0]), "0x0000 is not a Multi-AP message type\n");
    // A type outside Multi-AP fails both profiles whatever it carries, and here the 1905.1 rules
    // are broken as well.
    EXPECT_FALSE(j.kept[0] || j.kept[1] || j.kept[2]);
}

// Values nested `depth` levels deep in arrays, around `inner`.
std::string nested(size_t depth, const std::string &inner = "0") {
    // A depth of 2 gives [[0]]; a depth of 0 gives the inner value alone.
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Objects nested `depth` levels deep, each under the key "a".
std::string objects(size_t depth) {
    std::string json;
    for (size_t i = 0; i < depth; ++i) json += R"({"a":)";
    // The innermost value is 0, and each opened object is closed again, so depth is the only thing
    // wrong with the text.
    return json + "0" + std::string(depth, '}');
}

// Writes the refusal expected for arrays nested under a key: "relay" with 2 indices gives
// "relay[0][0]: nested deeper than 32 levels".
std::string path_of_nesting(const std::string &key, size_t indices) {
    std::string path = key;
    for (size_t i = 0; i < indices; ++i) path += "[0]";
    return path + ": nested deeper than 32 levels";
}

// Nothing recurses on the input: a value nested far deeper than the stack could follow is
// refused while it is parsed, with the path to where it goes too deep, in every key that a
// refusal quotes and in keys that name nothing.
TEST(JsonHostile, DeepNestingIsRefusedWithItsPathWhereverItIs) {
    // Index counts follow from the enclosing levels. Under tlv_type the outer object is level 1,
    // so 31 arrays fill levels 2 to 32 and the 32nd, at 31 indices, is too deep. Inside a list
    // entry three levels are already used, which leaves 29 indices. A bare array has no enclosing
    // object, hence 32.
    const size_t deep = 50000;
    const struct {
        const char *key;
        std::string json;
        bool message;
        std::string error;
    } cases[] = {
        {"tlv_type", R"({"tlv_type":)" + nested(deep) + "}", false,
         path_of_nesting("tlv_type", 31)},
        {"tlv_name", R"({"tlv_type":1,"tlv_name":)" + nested(deep) + "}", false,
         path_of_nesting("tlv_name", 31)},
        {"an unknown key", R"({"tlv_type":1,"nothing":)" + nested(deep) + "}", false,
         path_of_nesting("nothing", 31)},
        {"a field of a list entry",
         R"({"tlv_type":143,"op_ch_op_class":[{"op_class":)" + nested(deep) + "}]}", false,
         path_of_nesting("op_ch_op_class[0].op_class", 29)},
        {"relay", R"({"message_type":2,"mid":1,"relay":)" + nested(deep) + "}", true,
         path_of_nesting("relay", 31)},
        {"message_name", R"({"message_type":2,"mid":1,"message_name":)" + nested(deep) + "}", true,
         path_of_nesting("message_name", 31)},
        {"a TLV of a message",
         R"({"message_type":2,"mid":1,"tlvs":[{"tlv_type":)" + nested(deep) + "}]}", true,
         path_of_nesting("tlvs[0].tlv_type", 29)},
        {"objects", objects(deep), false,
         [] {
             std::string path = "a";
             for (int i = 0; i < 31; ++i) path += ".a";
             return path + ": nested deeper than 32 levels";
         }()},
        {"a document of arrays", nested(deep), false, path_of_nesting("", 32)},
        {"the longest key cut", R"({")" + std::string(100, 'k') + R"(":)" + nested(deep) + "}",
         false, path_of_nesting(std::string(40, 'k') + "...", 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The flag picks the entry point: the message reader or the reader of a single TLV.
        EXPECT_EQ(c.message ? message_frames(c.json, 0).error : from_json(c.json).error, c.error);
    }
}

TEST(JsonHostile, ThirtyTwoLevelsAreParsedAndJudgedByTheFields) {
    // One object and 31 arrays make exactly 32 levels, so parsing succeeds and it is the field
    // that objects to the type of its value.
    EXPECT_EQ(from_json(R"({"tlv_type":1,"al_mac_address":)" + nested(31) + "}").error,
              "al_mac_address: expected a MAC address, got an array");
    // One array more and the parser refuses before the field is looked at, so the words change
    // from the type to the depth.
    EXPECT_EQ(from_json(R"({"tlv_type":1,"al_mac_address":)" + nested(32) + "}").error,
              path_of_nesting("al_mac_address", 31));
}

// A refusal quotes the start of the value, however large the value is.
TEST(JsonHostile, RefusalsQuoteABoundedPrefixOfTheValue) {
    // The array has 100001 elements, so quoting it whole would make a message of about 200 KB.
    std::string many = "[1";
    for (int i = 0; i < 100000; ++i) many += ",1";
    many += "]";
    const std::string long_text(1 << 20, 'x');
    // Quotes stop at 40 bytes and then show three dots; shorter values, like the object, appear
    // whole. In the character case 39 letters come before a two-byte character that would straddle
    // byte 40, so the cut moves back to 39 and the quote stays valid UTF-8.
    const struct {
        const char *what;
        std::string json;
        bool message;
        std::string error;
    } cases[] = {
        {"a long array", R"({"tlv_type":)" + many + "}", false,
         "tlv_type: [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1... is not a TLV type (0 to 255)"},
        {"a long text", R"({"tlv_type":1,"tlv_name":")" + long_text + R"("})", false,
         "tlv_name: \"" + std::string(40, 'x') + "...\" is not the name of type 1"},
        {"an object", R"({"tlv_type":{"a":[1,{"b":null}],"c":"d"}})", false,
         R"(tlv_type: {"a":[1,{"b":null}],"c":"d"} is not a TLV type (0 to 255))"},
        {"a cut that would split a character",
         R"({"tlv_type":1,"al_mac_address":")" + std::string(39, 'a') + "\xC3\xA9" + R"("})", false,
         "al_mac_address: \"" + std::string(39, 'a') + "...\" is not a MAC address"},
        {"relay", R"({"message_type":2,"mid":1,"relay":")" + long_text + R"(","tlvs":[]})", true,
         "relay: expected true or false, got \"" + std::string(40, 'x') + "...\""},
        {"a long unknown key",
         R"({"tlv_type":1,"al_mac_address":"02:aa:bb:cc:dd:01",")" + long_text + R"(":0})", false,
         std::string(40, 'x') + "...: not a field of this record here"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message ? message_frames(c.json, 0).error : from_json(c.json).error, c.error);
    }
}

// End of message ends every message by itself; one among the TLVs would make receivers
// drop those after it without a word.
TEST(JsonHostile, EndOfMessageAmongTheTlvsIsRefusedByItsIndex) {
    // A valid TLV stands beside the misplaced one each time, so the index in the message has to
    // pick out the right entry.
    const std::string mac = R"({"tlv_type":1,"al_mac_address":"02:00:00:00:00:01"})";
    EXPECT_EQ(message_frames(R"({"message_type":2,"mid":1,"tlvs":[{"tlv_type":0},)" + mac + "]}", 0)
                  .error,
              "tlvs[0]: End of message inside tlvs; the message ends with one by itself");
    // Giving the value as raw bytes changes nothing: the type alone decides, even with two bytes
    // of content.
    EXPECT_EQ(
        message_frames(
            R"({"message_type":2,"mid":1,"tlvs":[)" + mac + R"(,{"tlv_type":0,"raw":"aabb"}]})", 0)
            .error,
        "tlvs[1]: End of message inside tlvs; the message ends with one by itself");
    EXPECT_EQ(from_json(R"({"tlv_type":0})").wire, hex("00 0000")) << "a TLV alone is no message";
}

TEST(JsonHostile, FrameSizesBelowTheSmallestFrameOrTlvsLargerThanAFrameAreRefused) {
    const std::string one_tlv =
        R"({"message_type":2,"mid":1,"tlvs":[{"tlv_type":1,"al_mac_address":"02:00:00:00:00:01"}]})";
    // The smallest frame is 8 + 3 = 11 bytes, since even an empty message carries the header and
    // End of message.
    EXPECT_EQ(message_frames(one_tlv, 10).error,
              "max_frame_size: 10 is below the smallest frame, 11 bytes (the header and one "
              "TLV header)");
    // A frame of 16 leaves 8 bytes after the header, but this TLV needs 3 + 6 = 9, and a TLV is
    // never split between frames.
    EXPECT_EQ(message_frames(one_tlv, 16).error,
              "tlvs[0]: TLV type 1 takes 9 bytes, more than a frame of 16 holds after the 8-byte "
              "header");
    // At 17 bytes the TLV fits exactly and leaves no room for the 3 bytes of End of message, so
    // that goes into a second frame with fragment number 1 and the last-fragment bit.
    const Frames fits = message_frames(one_tlv, 17);
    ASSERT_EQ(fits.error, "");
    ASSERT_EQ(fits.frames.size(), 2U) << "the TLV in one frame, End of message in the next";
    EXPECT_EQ(fits.frames[0].size(), 17U);
    EXPECT_EQ(fits.frames[1], hex("00 00 0002 0001 01 80 00 0000"));
    // With no TLVs, the limit of 11 is met exactly by the header and End of message.
    const Frames smallest = message_frames(R"({"message_type":2,"mid":1,"tlvs":[]})", 11);
    ASSERT_EQ(smallest.frames.size(), 1U) << smallest.error;
    EXPECT_EQ(smallest.frames[0].size(), 11U);
    // Two hex digits make one byte, so 3200 zeros give a frame body of 1600 bytes and a TLV of
    // 1603.
    const std::string large = R"({"message_type":2,"mid":1,"tlvs":[{"tlv_type":17,"wsc_frame":")" +
                              std::string(size_t{2} * 1600, '0') + R"("}]})";
    EXPECT_EQ(message_frames(large, 0).error,
              "tlvs[0]: TLV type 17 takes 1603 bytes, more than a frame of 1500 holds after the "
              "8-byte header");
    // The same message passes once the limit is raised, so only the frame size stood in its way.
    const Frames jumbo = message_frames(large, 9000);
    ASSERT_EQ(jumbo.frames.size(), 1U) << jumbo.error;
    EXPECT_EQ(jumbo.frames[0].size(), 8U + 1603 + 3);
}

// What Python and hand-written JSON say naturally: a flag as true or false, any byte run in
// the form a text takes when it is not UTF-8.
TEST(JsonHostile, FlagsTakeBooleansAndByteRunsTakeTheHexForm) {
    // The flags fill the byte from the top bit down: true, false, true is 101 and then five zero
    // bits, 0xa0.
    EXPECT_EQ(
        from_json(
            R"({"tlv_type":161,"op_ch_metric_reporting":true,"non_op_ch_metric_reporting":false,"agent_init_rcpi_steering":true})")
            .wire,
        hex("a1 0001 a0"));
    // The object form is accepted for a fixed-size address here and for a run of free length
    // below.
    EXPECT_EQ(from_json(R"({"tlv_type":1,"al_mac_address":{"hex":"02aabbccdd01"}})").wire,
              hex("01 0006 02aabbccdd01"));
    EXPECT_EQ(from_json(R"({"tlv_type":17,"wsc_frame":{"hex":"104a"}})").wire, hex("11 0002 104a"));
    EXPECT_EQ(from_json(R"({"tlv_type":180,"reserved":0,"byte_counter":true,"max_vids":1})").error,
              "byte_counter: expected a number, got a boolean")
        << "a field of two bits is a number";
    // The object form does not relax the length check: two bytes are still not an address.
    EXPECT_EQ(from_json(R"({"tlv_type":1,"al_mac_address":{"hex":"02aa"}})").error,
              "al_mac_address: 2 bytes, not 6");
    // When "hex" holds a number the object is not a byte run at all, so the message speaks of an
    // object and not of bad digits.
    EXPECT_EQ(from_json(R"({"tlv_type":1,"al_mac_address":{"hex":7}})").error,
              "al_mac_address: expected a MAC address, got an object");
}

// The code has 16 bits so that one struct serves both TLV types, which are cast down to 8, and
// message types.
struct NamedType {
    uint16_t code;
    const char *name;
};

TEST(JsonNames, TypesAndNamesGoBothWays) {
    const NamedType tlvs[] = {{0x00, "TLV_TYPE_END_OF_MESSAGE"},
                              {0x01, "TLV_TYPE_AL_MAC_ADDRESS_TYPE"},
                              {0x9B, "MAP_TLV_STEERING_REQUEST"},
                              {0xD0, "MAP_TLV_BACKHAUL_BSS_CONFIG"}};
    for (const NamedType &t : tlvs) {
        SCOPED_TRACE(t.name);
        const char *name = corvex_tlv_type_name(static_cast<uint8_t>(t.code));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, t.name);
        // The starting value matches none of the listed codes, so the comparison passes only if
        // the lookup wrote its result.
        uint8_t code = 0x77;
        EXPECT_TRUE(corvex_tlv_type_from_name(t.name, std::strlen(t.name), &code));
        EXPECT_EQ(code, t.code);
    }
    const NamedType messages[] = {{0x0002, "CMDU_TYPE_TOPOLOGY_QUERY"},
                                  {0x8000, "CMDU_1905_ACK"},
                                  {0x8033, "CMDU_FAILED_CONNECTION"}};
    for (const NamedType &m : messages) {
        SCOPED_TRACE(m.name);
        const char *name = corvex_cmdu_type_name(m.code);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, m.name);
        // As with the TLV types, 0x7777 is not among the expected codes, so an unwritten result
        // would be noticed.
        uint16_t code = 0x7777;
        EXPECT_TRUE(corvex_cmdu_type_from_name(m.name, std::strlen(m.name), &code));
        EXPECT_EQ(code, m.code);
    }
    // Codes that no release of either standard gives a type.
    for (unsigned type : {0x7FU, 0xFEU}) {
        EXPECT_EQ(corvex_tlv_type_name(static_cast<uint8_t>(type)), nullptr) << type;
    }
    for (unsigned type : {0x0040U, 0x7FFFU, 0xC001U}) {
        EXPECT_EQ(corvex_cmdu_type_name(static_cast<uint16_t>(type)), nullptr) << type;
    }
}

// Exactly the given bytes are the name: nothing past them is read, nothing in them is
// left out or folded to upper case, and a failed lookup leaves the type alone.
TEST(JsonNames, OnlyAWholeNameAsWrittenNamesAType) {
    // The entry of 13 bytes gives its length explicitly, because a view made from the bare literal
    // would stop before the zero. The last entry is a message type's name, which the TLV lookup
    // must not know.
    const std::string_view refused[] = {"",
                                        "tlv_type_wsc",
                                        "TLV_TYPE_WSC ",
                                        "TLV_TYPE_WS",
                                        std::string_view("TLV_TYPE_WSC\0", 13),
                                        "CMDU_TUNNELED"};
    for (std::string_view name : refused) {
        SCOPED_TRACE(std::string(name));
        uint8_t type = 0x77;
        EXPECT_FALSE(corvex_tlv_type_from_name(name.data(), name.size(), &type));
        // The marker must survive each refusal, so a caller can set a default before the lookup.
        EXPECT_EQ(type, 0x77);
    }
    uint8_t type = 0;
    // The size of 12 covers just "TLV_TYPE_WSC"; the words after it must not be looked at.
    EXPECT_TRUE(corvex_tlv_type_from_name("TLV_TYPE_WSC and more", 12, &type));
    EXPECT_EQ(type, TLV_TYPE_WSC);
    uint16_t message = 0x7777;
    // The two name tables are separate: a TLV name does not name a message, and lower case does
    // not match here either.
    EXPECT_FALSE(corvex_cmdu_type_from_name("TLV_TYPE_WSC", 12, &message));
    EXPECT_FALSE(corvex_cmdu_type_from_name("cmdu_tunneled", 13, &message));
    EXPECT_EQ(message, 0x7777);
    // A null name of size 0 and, on the next line, a null place for the result are both answered
    // with false.
    EXPECT_FALSE(corvex_tlv_type_from_name(nullptr, 0, &type));
    EXPECT_FALSE(corvex_cmdu_type_from_name("CMDU_TUNNELED", 13, nullptr));
}

TEST(JsonNames, AReaderTakesATypesNameWhereItsCodeGoes) {
    // The name stands for 14, which is 0x0e on the wire, so the bytes are those that the number
    // would give.
    EXPECT_EQ(from_json(R"({"tlv_type":"TLV_TYPE_AUTOCONFIG_FREQ_BAND","freq_band":1})").wire,
              hex("0e 0001 01"));
    EXPECT_EQ(from_json(R"({"tlv_type":"TLV_TYPE_AUTOCONFIG_FREQ_BAND",)"
                        R"("tlv_name":"TLV_TYPE_AUTOCONFIG_FREQ_BAND","freq_band":1})")
                  .wire,
              hex("0e 0001 01"));
    // The type is looked up first and the name compared with it, so the refusal speaks of type 14
    // although the JSON never gave that number.
    EXPECT_EQ(from_json(R"({"tlv_type":"TLV_TYPE_AUTOCONFIG_FREQ_BAND",)"
                        R"("tlv_name":"TLV_TYPE_WSC","freq_band":1})")
                  .error,
              R"(tlv_name: "TLV_TYPE_WSC" is not the name of type 14)");
    // Names are matched as written, so the lower-case form falls through to the message for a
    // value that is not a type.
    EXPECT_EQ(from_json(R"({"tlv_type":"tlv_type_autoconfig_freq_band","freq_band":1})").error,
              R"(tlv_type: "tlv_type_autoconfig_freq_band" is not a TLV type (0 to 255))");

    // This message gives its types as numbers, 2 and 179, and serves as the reference for the one
    // given by names.
    const Frames by_code =
        message_frames(R"({"message_type":2,"mid":7,"tlvs":[{"tlv_type":179,"profile":2}]})", 0);
    const Frames by_name = message_frames(
        R"({"message_type":"CMDU_TYPE_TOPOLOGY_QUERY","message_name":"CMDU_TYPE_TOPOLOGY_QUERY",)"
        R"("mid":7,"tlvs":[{"tlv_type":"MAP_TLV_MULTIAP_PROFILE","profile":2}]})",
        0);
    ASSERT_EQ(by_name.error, "");
    // Comparing complete frames shows that a name and a number lead to the same bytes, in the
    // header as well as in the TLV.
    EXPECT_EQ(by_name.frames, by_code.frames);
    EXPECT_EQ(message_frames(R"({"message_type":"CMDU_TYPE_TOPOLOGY_QUERY",)"
                             R"("message_name":"CMDU_1905_ACK","mid":7,"tlvs":[]})",
                             0)
                  .error,
              R"(message_name: "CMDU_1905_ACK" is not the name of type 2)");
    // A name that is not known and a number in quotes are refused alike: a text is only ever taken
    // as a name, so "2" does not stand for 2.
    EXPECT_EQ(message_frames(R"({"message_type":"TOPOLOGY_QUERY","mid":7,"tlvs":[]})", 0).error,
              message_frames(R"({"message_type":"2","mid":7,"tlvs":[]})", 0).error);
}

}  // namespace
}  // namespace corvex::testing
