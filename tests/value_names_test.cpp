// The names of values beside the numbers: in text after the number, in JSON under a key of
// their own that the JSON reader passes by, the number staying the value.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codec.h"
#include "corvex/json.h"

namespace corvex::testing {
namespace {

// Checks that a field's number comes with its name in both the text and the JSON output, and that
// the JSON reader goes by the number alone. Each table case is turned from wire bytes into text
// and JSON, searched for the expected line and keys, then encoded back to the same bytes. A second
// test feeds hand-written JSON to the reader. The helpers copy each buffer that the C calls return
// into a C++ value and release it through corvex_json_free.
struct Freed {
    void operator()(void *p) const { corvex_json_free(p); }
};

// Takes over the buffer: the caller must not use or free it afterwards. A null pointer turns into
// an empty string, so a call that set no error reads as an empty error text.
std::string take(char *text) {
    const std::unique_ptr<char, Freed> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

std::string to_json(const Bytes &wire) {
    char *error = nullptr;
    std::string json = take(corvex_tlv_to_json(wire.data(), wire.size(), &error));
    // The message is streamed only when the check fails, which is also when there is an error text
    // to release.
    EXPECT_EQ(error, nullptr) << take(error);
    return json;
}

std::string to_text(const Bytes &wire) {
    char *error = nullptr;
    std::string text = take(corvex_tlv_to_text(wire.data(), wire.size(), 0, &error));
    EXPECT_EQ(error, nullptr) << take(error);
    return text;
}

// The wire bytes that the JSON encodes to, or the reason it does not.
std::string from_json(const std::string &json, Bytes &wire) {
    uint8_t *tlv = nullptr;
    size_t size = 0;
    char *error = nullptr;
    // Cleared first, so that after a failure wire is empty and does not keep the bytes of an
    // earlier call.
    wire.clear();
    if (corvex_tlv_from_json(json.data(), json.size(), &tlv, &size, &error))
        wire.assign(tlv, tlv + size);
    corvex_json_free(tlv);
    return take(error);
}

// The value that a dotted path leads to ("local_interfaces.0.media_type/name").
const nlohmann::json &at(const nlohmann::json &j, const std::string &path) {
    // Builds a JSON pointer: radios.0.bsss.0.flags/names becomes /radios/0/bsss/0/flags~1names.
    // The slash within a key has to be written ~1, or it would be read as one more step down. The
    // result refers into j, which must outlive it, and a path that leads nowhere throws.
    std::string pointer = "/";
    for (const char c : path) {
        if (c == '.') {
            pointer += '/';
        } else if (c == '/') {
            pointer += "~1";
        } else {
            pointer += c;
        }
    }
    return j.at(nlohmann::json::json_pointer(pointer));
}

// The lines of a text without their indentation and list dashes.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" -");
        out.push_back(start == std::string::npos ? "" : line.substr(start));
    }
    return out;
}

// The shape of names picks the check: an array is looked for under /names, a text under /name, and
// null demands that neither key is there.
struct Case {
    const char *what;
    const char *wire;
    const char *field;     // its path in the JSON
    const char *line;      // its line in the text, as it stands after the indentation
    nlohmann::json value;  // the number in JSON
    nlohmann::json names;  // beside it: a text, an array for a bit set, null for none
};

// With a name a status code is shown in hex alone, 0x0052; without one the decimal comes first, 75
// (0x004b), with as many hex digits as the field is wide. In 0xc4 three bits are set and three
// names follow.
const Case kCases[] = {
    {"a code named by the table",
     "03 001a 02aabbccdd00 01 02aabbccdd01 0105 0a 02aabbccdd02 40 01 24 2a",
     "local_interfaces.0.media_type", "media_type: 0x0105 IEEE 802.11ac (5 GHz)", 0x0105,
     "IEEE 802.11ac (5 GHz)"},
    {"bits of a shared byte with names",
     "03 001a 02aabbccdd00 01 02aabbccdd01 0105 0a 02aabbccdd02 40 01 24 2a",
     "local_interfaces.0.role", "role: 4 Non-AP STA", 4, "Non-AP STA"},
    {"a code within a named range", "03 0010 02aabbccdd00 01 02aabbccdd01 ff05 00",
     "local_interfaces.0.media_type", "media_type: 0xff05 Unknown media", 0xFF05, "Unknown media"},
    {"a code that no range holds", "03 0010 02aabbccdd00 01 02aabbccdd01 0400 00",
     "local_interfaces.0.media_type", "media_type: 0x0400 Reserved", 0x0400, "Reserved"},
    {"a one-bit flag set", "92 000d 02aabbccdd01 02aabbccdd02 80", "assoc_event",
     "assoc_event: 1 Client has joined the BSS", 1, "Client has joined the BSS"},
    {"the same flag clear", "92 000d 02aabbccdd01 02aabbccdd02 00", "assoc_event",
     "assoc_event: 0 Client has left the BSS", 0, "Client has left the BSS"},
    {"a flag of a shared table", "86 0007 02aabbccdd01 68", "gi_20_support",
     "gi_20_support: 1 Supported", 1, "Supported"},
    {"a count of streams", "86 0007 02aabbccdd01 68", "max_rx_streams_supported",
     "max_rx_streams_supported: 2 3 Rx spatial streams", 2, "3 Rx spatial streams"},
    {"a long code list", "c9 0002 0052", "status_code",
     "status_code: 0x0052 Rejected with suggested BSS transition", 0x52,
     "Rejected with suggested BSS transition"},
    {"a code the table does not know", "c9 0002 004b", "status_code", "status_code: 75 (0x004b)",
     75, nullptr},
    {"a code with no table", "c3 0016 02aabbccdd01 00 0000 0000 00 01 02aabbccdd02 51 06 07",
     "target_data.0.reason_code", "reason_code: 7 (0x07)", 7, nullptr},
    {"a bit set, beyond the core", "b7 0015 01 02aabbccdd01 01 02aabbccdd02 c4 00 04 6d657368",
     "radios.0.bsss.0.flags", "flags: 0xc4 Backhaul BSS, Fronthaul BSS, Transmitted BSSID", 0xC4,
     nlohmann::json::array({"Backhaul BSS", "Fronthaul BSS", "Transmitted BSSID"})},
    {"a bit set with only unnamed bits set",
     "b7 0015 01 02aabbccdd01 01 02aabbccdd02 03 00 04 6d657368", "radios.0.bsss.0.flags",
     "flags: 3 (0x03)", 3, nullptr},
};

class ValueNames : public ::testing::TestWithParam<Case> {};

TEST_P(ValueNames, FollowTheNumberInTextAndTravelBesideItInJson) {
    const Case &c = GetParam();
    const Bytes wire = hex(c.wire);
    const std::string text = to_text(wire);
    const auto shown = lines(text);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.line), shown.end()) << text;

    const std::string json = to_json(wire);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next line can report along with the text.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << json;
    EXPECT_EQ(at(parsed, c.field), c.value) << json;
    const std::string beside = std::string(c.field) + (c.names.is_array() ? "/names" : "/name");
    if (c.names.is_null()) {
        // Searches the raw JSON for the last part of the path and a slash: flags/ for
        // radios.0.bsss.0.flags. For a path without a dot rfind gives npos, and npos + 1 is 0, so
        // the whole of status_code is used.
        EXPECT_EQ(json.find(std::string(c.field).substr(std::string(c.field).rfind('.') + 1) + "/"),
                  std::string::npos)
            << json;
    } else {
        EXPECT_EQ(at(parsed, beside), c.names) << json;
    }

    Bytes back;
    EXPECT_EQ(from_json(json, back), "");
    EXPECT_EQ(back, wire) << json;
}

INSTANTIATE_TEST_SUITE_P(Fields, ValueNames, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name = info.param.what;
    // Test names may hold only letters, digits and underscores, so "a one-bit flag set" becomes
    // a_one_bit_flag_set. Descriptions must stay distinct after this change, or the names clash.
    // The cast keeps negative char values away from isalnum.
    for (char &c : name) c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    return name;
});

// The reader takes the number and checks nothing of the names: a name that does not match,
// or is not even a text, changes no byte; but a name beside no field is no field either.
TEST(ValueNamesInJson, AreIgnoredByTheReaderButOnlyBesideAField) {
    const Bytes wire = hex("92 000d 02aabbccdd01 02aabbccdd02 80");
    const std::string bssid = R"("bssid":"02:aa:bb:cc:dd:02")";
    // The object is left open; each case adds its members and the closing brace. 146 is 0x92, the
    // type byte of wire.
    const std::string head = R"({"tlv_type":146,"client_addr":"02:aa:bb:cc:dd:01",)" + bssid;
    struct Given {
        std::string json;
        std::string error;
    };
    const Given given[] = {
        {head + R"(,"assoc_event":1})", ""},
        {head + R"(,"assoc_event":1,"assoc_event/name":"Client has left the BSS"})", ""},
        {head + R"(,"assoc_event/name":[0, {"x": null}],"assoc_event":1})", ""},
        {head + R"(,"assoc_event":1,"assoc_event/names":"anything"})", ""},
        {head + R"(,"assoc_event/name":"Client has joined the BSS"})", "assoc_event: missing"},
        {head + R"(,"assoc_event":1,"bogus/name":"x"})",
         "bogus/name: not a field of this record here"},
        {head + R"(,"assoc_event":1,"/name":"x"})", "/name: not a field of this record here"},
    };
    for (const Given &g : given) {
        SCOPED_TRACE(g.json);
        Bytes back;
        const std::string error = from_json(g.json, back);
        // An empty string is found in every text, so this check says nothing for the cases that
        // must succeed; the exact comparison below covers them.
        EXPECT_NE(error.find(g.error), std::string::npos) << error;
        if (g.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(back, wire);
        } else {
            EXPECT_TRUE(back.empty());
        }
    }
}

}  // namespace
}  // namespace corvex::testing
