// Fields shown as what they are: runs of channel numbers as numbers, bytes that stay bytes
// marked as hexadecimal in the text, the flags that a record keeps as their whole byte
// (meaning bit 7) as true and false, and texts kept as bytes as texts. Each reads back from
// JSON to the bytes it came from.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "codec.h"
#include "json_calls.h"

namespace corvex::testing {
namespace {

// A TLV of `type` around the value in hex, its length counted.
Bytes tlv(uint8_t type, std::string_view value) {
    const Bytes v = hex(value);
    Bytes wire = {type, static_cast<uint8_t>(v.size() >> 8), static_cast<uint8_t>(v.size())};
    wire.insert(wire.end(), v.begin(), v.end());
    return wire;
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct ChannelCase {
    const char *what;
    Bytes wire;
    const char *json;     // the run in the JSON
    const char *text;     // its line in the text
    const char *old_hex;  // the run as JSON written before it was numbers had it
};

TEST(ShownFields, ChannelRunsAreNumbersAndReadBackInBothForms) {
    const ChannelCase cases[] = {
        {"radio basic capabilities, non-operable channels",
         tlv(0x85, "02aabbccdd10 04 02 73 17 00 80 17 02 3a6a"), R"("channel":[58,106])",
         "channel: [58, 106]", R"("channel":"3a6a")"},
        {"radio basic capabilities, no channels", tlv(0x85, "02aabbccdd10 04 01 73 17 00"),
         R"("channel":[])", "channel: []", R"("channel":"")"},
        {"channel preference", tlv(0x8B, "02aabbccdd10 01 73 02 3438 f0"),
         R"("channel_list":[52,56])", "channel_list: [52, 56]", R"("channel_list":"3438")"},
        {"beacon metrics query, a channel report",
         tlv(0x99, "02aabbccdd01 73 ff 02aabbccdd20 00 00 01 03 73 2428 00"),
         R"("ch_list":[36,40])", "ch_list: [36, 40]", R"("ch_list":"2428")"},
        {"channel scan capability", tlv(0xA5, "01 02aabbccdd10 80 0000012c 01 73 03 24282c"),
         R"("ch":[36,40,44])", "ch: [36, 40, 44]", R"("ch":"24282c")"},
        {"channel scan request", tlv(0xA6, "80 01 02aabbccdd10 01 79 01 a5"), R"("ch":[165])",
         "ch: [165]", R"("ch":"a5")"},
        {"CAC capability", tlv(0xB2, "5553 01 02aabbccdd10 01 00 00003c 01 76 02 3438"),
         R"("ch":[52,56])", "ch: [52, 56]", R"("ch":"3438")"},
        {"anticipated channel preference", tlv(0xD6, "01 80 02 2434 00000000"),
         R"("channels":[36,52])", "channels: [36, 52]", R"("channels":"2434")"},
    };
    for (const ChannelCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = to_json(c.wire);
        EXPECT_NE(json.find(c.json), std::string::npos) << json;
        // Each line whole, the last one too.
        EXPECT_NE((to_text(c.wire) + "\n").find(std::string(c.text) + "\n"), std::string::npos)
            << to_text(c.wire);
        EXPECT_EQ(from_json(json).wire, c.wire);
        EXPECT_EQ(from_json(replaced(json, c.json, c.old_hex)).wire, c.wire);
    }
}

TEST(ShownFields, ChannelNumbersOutOfTheirRangeAreRefusedByTheirIndex) {
    const std::string json =
        R"({"tlv_type":139,"radio_id":"02:aa:bb:cc:dd:10","op_class":[{"op_class":115,"channel_list":[52,56],"preference":15,"preference_reason":0}]})";
    ASSERT_EQ(from_json(json).wire, tlv(0x8B, "02aabbccdd10 01 73 02 3438 f0"));
    const struct {
        const char *list;
        const char *error;
    } refusals[] = {
        {"[52,256]", "op_class[0].channel_list[1]: 256 is not a channel number (0 to 255)"},
        {"[-1]", "op_class[0].channel_list[0]: -1 is not a channel number (0 to 255)"},
        {R"(["36"])", "op_class[0].channel_list[0]: \"36\" is not a channel number (0 to 255)"},
        {"[36.5]", "op_class[0].channel_list[0]: 36.5 is not a channel number (0 to 255)"},
        {"7", "op_class[0].channel_list: expected a string of hexadecimal digits, got a number"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.list);
        EXPECT_EQ(from_json(replaced(json, "[52,56]", r.list)).error, r.error);
    }
}

TEST(ShownFields, BytesThatStayBytesAreMarkedAsHexInTheTextOnly) {
    // A run with its size on the wire, a fixed array, an empty run and a TLV kept raw.
    EXPECT_EQ(to_text(tlv(0x91, "00 03 0102")),
              "result_code: 0x00 Success\nframe_body: hex 030102");
    EXPECT_NE(to_text(tlv(0x0B, "0050f2 aabb")).find("oui: hex 0050f2\n"), std::string::npos);
    EXPECT_NE(to_text(tlv(0x0B, "0050f2")).find("vendor_data: hex (empty)"), std::string::npos);
    EXPECT_EQ(
        to_json(tlv(0x0B, "0050f2 aabb")),
        R"({"tlv_type":11,"tlv_name":"TLV_TYPE_VENDOR_SPECIFIC","oui":"0050f2","vendor_data":"aabb"})");
    EXPECT_EQ(to_text(tlv(0x8C, "02aabbccdd01 01")).substr(0, 21), "raw: hex 02aabbccdd01");
}

// A channel scan result with one neighbour whose load flag byte is `flag`, and the load
// figures after it when `loaded`.
Bytes scan_result(const char *flag, bool loaded) {
    return tlv(0xA7, std::string("02aabbccdd10 73 24 00 01 31 10 20 0001 02aabbccdd20 04 6d657368 "
                                 "30 02 3230 ") +
                         flag + (loaded ? " 40 0003" : "") + " 00000064 80");
}

TEST(ShownFields, FlagsKeptAsTheirByteShowBit7AndKeepEveryOtherByte) {
    const struct {
        const char *what;
        Bytes wire;
        const char *json;
        const char *text;
    } cases[] = {
        {"a fresh scan", tlv(0xA6, "80 00"), R"("fresh_scan":true)", "fresh_scan: true"},
        {"previous results", tlv(0xA6, "00 00"), R"("fresh_scan":false)", "fresh_scan: false"},
        {"a byte with bit 7 clear", tlv(0xA6, "01 00"), R"("fresh_scan":{"hex":"01"})",
         "fresh_scan: 0x01 (bit 7 clear)"},
        {"a byte with bit 7 and more", tlv(0xA6, "c1 00"), R"("fresh_scan":{"hex":"c1"})",
         "fresh_scan: 0xc1 (bit 7 set)"},
        {"BSS load present", scan_result("80", true), R"("bss_load_elm_present":true,"ch_util":64)",
         "bss_load_elm_present: true\n"},
        {"BSS load absent", scan_result("00", false), R"("bss_load_elm_present":false}])",
         "bss_load_elm_present: false\n"},
        // Any byte but 0 brings the load figures for this codec: the byte is kept as it came.
        {"BSS load behind a byte of bit 0", scan_result("01", true),
         R"("bss_load_elm_present":{"hex":"01"},"ch_util":64)",
         "bss_load_elm_present: 0x01 (bit 7 clear)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = to_json(c.wire);
        EXPECT_NE(json.find(c.json), std::string::npos) << json;
        EXPECT_NE((to_text(c.wire) + "\n").find(c.text), std::string::npos) << to_text(c.wire);
        EXPECT_EQ(from_json(json).wire, c.wire);
    }
}

TEST(ShownFields, FlagsKeptAsTheirByteTakeTrueOrFalseAndWriteBit7) {
    const std::string request = R"({"tlv_type":166,"fresh_scan":FLAG,"radio_data":[]})";
    const std::string reason =
        " (the flag is bit 7 of its byte: true sends 0x80; any other byte is given as "
        "{\"hex\": \"01\"})";
    const struct {
        const char *flag;
        const char *wire;  // or null when refused
        std::string error;
    } cases[] = {
        {"true", "a6 0002 80 00", ""},
        {"false", "a6 0002 00 00", ""},
        {R"({"hex":"41"})", "a6 0002 41 00", ""},
        // A number was once the byte itself: 1 would mean "previous results" to a peer.
        {"1", nullptr, "fresh_scan: expected true or false, got 1" + reason},
        {"128", nullptr, "fresh_scan: expected true or false, got 128" + reason},
        {R"("true")", nullptr, "fresh_scan: expected true or false, got \"true\"" + reason},
        {R"({"hex":"8000"})", nullptr,
         R"(fresh_scan: expected true or false, got {"hex":"8000"})" + reason},
        {"null", nullptr, "fresh_scan: expected true or false, got null" + reason},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        const FromJson built = from_json(replaced(request, "FLAG", c.flag));
        EXPECT_EQ(built.error, c.error);
        EXPECT_EQ(built.wire, c.wire == nullptr ? Bytes{} : hex(c.wire));
    }
    // The load flag decides whether the load figures must be given.
    const std::string json = to_json(scan_result("80", true));
    EXPECT_EQ(from_json(replaced(json, R"("bss_load_elm_present":true)",
                                 R"("bss_load_elm_present":false)"))
                  .error,
              "neighbor_data[0].ch_util: not a field of this record here");
}

// A device identification whose friendly name field holds `name` and then zeros (the
// other two fields all zeros).
Bytes identification(std::string_view name) {
    Bytes wire = {0x15, 0x00, 0xC0};
    wire.insert(wire.end(), name.begin(), name.end());
    wire.resize(3 + 192, 0);
    return wire;
}

// A channel scan result whose time is `time` (in hex), counted by the byte before it.
Bytes scan_at(std::string_view time) {
    char count[3];
    std::snprintf(count, sizeof count, "%02zx", hex(time).size());
    return tlv(0xA7, std::string("02aabbccdd10 73 24 00 ") + count + std::string(time) +
                         " 10 20 0000 00000064 80");
}

TEST(ShownFields, TextsKeptAsBytesAreTextsWhenNothingIsLost) {
    const std::string zeros(128, '0');  // a field of 64 bytes
    const struct {
        const char *what;
        Bytes wire;
        std::string json;  // the field in the JSON
        std::string text;  // its line in the text
    } cases[] = {
        {"padded with zeros", identification("Living room AP"),
         R"("friendly_name":"Living room AP")", R"(friendly_name: "Living room AP")"},
        {"filling its field", identification(std::string(64, 'A')),
         R"("friendly_name":")" + std::string(64, 'A') + '"',
         R"(friendly_name: ")" + std::string(64, 'A') + '"'},
        {"empty", identification(""), R"("friendly_name":"")", R"(friendly_name: "")"},
        {"padded, not UTF-8", identification("Attic\xff"),
         R"("friendly_name":{"hex":"4174746963ff)" + zeros.substr(12) + "\"}",
         "friendly_name: hex 4174746963ff" + zeros.substr(12)},
        {"padded, bytes after the zero", identification(std::string("ab\0c", 4)),
         R"("friendly_name":{"hex":"61620063)" + zeros.substr(8) + "\"}",
         "friendly_name: hex 61620063" + zeros.substr(8)},
        {"counted", scan_at("323032342d30352d30315431303a30303a30305a"),
         R"("timestamp":"2024-05-01T10:00:00Z")", R"(timestamp: "2024-05-01T10:00:00Z")"},
        {"counted, holding a zero", scan_at("310032"), R"("timestamp":"1\u00002")",
         R"(timestamp: "1\x002")"},
        {"counted, empty", scan_at(""), R"("timestamp":"")", R"(timestamp: "")"},
        {"counted, not UTF-8", scan_at("ff31"), R"("timestamp":{"hex":"ff31"})",
         "timestamp: hex ff31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = to_json(c.wire);
        EXPECT_NE(json.find(c.json), std::string::npos) << json;
        EXPECT_NE(to_text(c.wire).find(c.text + "\n"), std::string::npos) << to_text(c.wire);
        EXPECT_EQ(from_json(json).wire, c.wire);
    }

    // The reader takes a padded field's text, its bytes in either hexadecimal form, and
    // refuses what the field cannot hold as it would come back.
    const std::string given = R"({"tlv_type":21,"friendly_name":NAME,"manufacturer_name":"",)"
                              R"("manufacturer_model":""})";
    const std::string hex_name = "4c6976696e6720726f6f6d204150" + zeros.substr(28);
    // 65 bytes in 33 letters: the limit counts bytes.
    std::string too_long = "\"x";
    for (int i = 0; i < 32; ++i) too_long += "\xc3\xa9";
    too_long += '"';
    const struct {
        std::string name;
        std::string error;  // empty when taken
    } readings[] = {
        {R"("Living room AP")", ""},
        {'"' + hex_name + '"', ""},
        {R"({"hex":")" + hex_name + "\"}", ""},
        {too_long,
         "friendly_name: a text of 65 bytes, at most 64 (the field is 64 bytes, "
         "padded with zeros)"},
        {R"("ab\u0000c")", "friendly_name: holds a zero byte, which would end it"},
        {R"({"hex":"4142"})", "friendly_name: 2 bytes, not 64"},
        {"7", R"(friendly_name: expected a string or {"hex": "..."}, got a number)"},
    };
    for (const auto &r : readings) {
        SCOPED_TRACE(r.name);
        const FromJson built = from_json(replaced(given, "NAME", r.name));
        EXPECT_EQ(built.error, r.error);
        EXPECT_EQ(built.wire, r.error.empty() ? identification("Living room AP") : Bytes{});
    }
}

}  // namespace
}  // namespace corvex::testing
