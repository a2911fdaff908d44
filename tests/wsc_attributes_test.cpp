// The WSC TLV's frame shown attribute by attribute: an M1 and an M2 built here, a frame cut
// inside an attribute and inside a header, and the JSON view that the reader ignores.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "codec.h"
#include "json_calls.h"

namespace corvex::testing {
namespace {

// Wraps a frame written as hex digits in a TLV: type 0x11, a big-endian two-byte length, then the
// frame's bytes. The length is taken from the frame as given, so a frame cut short still sits in a
// TLV whose own length fits, and the break lies in an attribute. The 102 bytes of `m2()` give the
// header 11 00 66.
Bytes wsc_tlv(std::string_view frame) {
    const Bytes f = hex(frame);
    Bytes wire = {0x11, static_cast<uint8_t>(f.size() >> 8), static_cast<uint8_t>(f.size())};
    wire.insert(wire.end(), f.begin(), f.end());
    return wire;
}

// An agent's M1, with an attribute of a type no one knows and one of a known type whose
// length does not fit it.
const std::string kM1 =
    "104a 0001 10"
    "1022 0001 04"
    "1047 0010 00112233445566778899aabbccddeeff"
    "1020 0006 02aabbccdd10"
    "101a 0010 11111111111111111111111111111111"
    "1032 0003 abcdef"
    "1004 0002 0023"
    "1010 0002 0009"
    "100d 0001 01"
    "1008 0002 2688"
    "1044 0001 01"
    "1021 0004 41636d65"
    "1023 0003 583130"
    "1024 0001 31"
    "1042 0003 534e31"
    "1054 0008 00060050f2040001"
    "1011 0004 4d657368"
    "103c 0001 03"
    "1002 0002 0000"
    "1012 0002 0004"
    "1009 0002 0000"
    "102d 0004 80000000"
    "1049 0006 00372a000120"
    "10ff 0002 abcd"
    "1022 0002 0004";

// One line is expected for each of the 25 attributes, in frame order. Two cases at the end show
// the fallbacks: type 0x10ff has no name and prints as `attribute_0x10ff` with its bytes, and the
// second 0x1022, two bytes long where the first has one, keeps its name but prints as hex. Flag
// values list their set bits from the lowest up: 0x0009 is 0x0001 and 0x0008, hence None | AES.
TEST(WscAttributes, AnM1ReadsAttributeByAttributeInTheText) {
    EXPECT_EQ(to_text(wsc_tlv(kM1)),
              "wsc_attributes: 25 entries\n"
              "  version: 0x10\n"
              "  message_type: 0x04 M1\n"
              "  uuid_e: 00112233-4455-6677-8899-aabbccddeeff\n"
              "  mac_address: 02:aa:bb:cc:dd:10\n"
              "  enrollee_nonce: hex 11111111111111111111111111111111\n"
              "  public_key: hex abcdef\n"
              "  authentication_type_flags: 0x0023 Open | WPA-Personal | WPA2-Personal\n"
              "  encryption_type_flags: 0x0009 None | AES\n"
              "  connection_type_flags: 0x01 ESS\n"
              "  config_methods: 0x2688 Display | Push Button | Virtual Push Button | Physical "
              "Push Button | Virtual Display\n"
              "  wsc_state: 0x01 Not configured\n"
              "  manufacturer: \"Acme\"\n"
              "  model_name: \"X10\"\n"
              "  model_number: \"1\"\n"
              "  serial_number: \"SN1\"\n"
              "  primary_device_type: hex 00060050f2040001\n"
              "  device_name: \"Mesh\"\n"
              "  rf_bands: 0x03 2.4 GHz | 5 GHz\n"
              "  association_state: 0x0000 Not associated\n"
              "  device_password_id: 0x0004 Push button\n"
              "  configuration_error: 0x0000 No error\n"
              "  os_version: 0x80000000\n"
              "  vendor_extension: hex 00372a000120\n"
              "  attribute_0x10ff: hex abcd\n"
              "  message_type: hex 0004");
}

// An M2 from a controller; the last attribute is cut `cut` bytes short.
std::string m2(size_t cut = 0) {
    std::string frame =
        "104a000110"
        "1022000105"
        "101a0010 11111111111111111111111111111111"
        "10390010 22222222222222222222222222222222"
        "10480010 ffeeddccbbaa99887766554433221100"
        "1018 0010 44444444444444444444444444444444"
        "1005 0008 5555555555555555";
    // The spaces have to go before the cut, which counts two characters to a byte.
    std::erase(frame, ' ');
    // The last attribute is 12 bytes, four of header and eight of value. A cut of 4 therefore
    // leaves four bytes of value, and a cut of 10 leaves the two bytes of its type.
    frame.resize(frame.size() - 2 * cut);
    return frame;
}

// The JSON holds the frame twice, as plain hex and as a decoded list beside it. This test checks
// both, then changes the list to show that reading the JSON back depends on the hex alone.
TEST(WscAttributes, AnM2InJsonKeepsItsBytesWithTheViewBeside) {
    const Bytes wire = wsc_tlv(m2());
    const auto json = nlohmann::json::parse(to_json(wire));
    std::string frame;
    // Skips the three bytes of TLV header, so what is compared is the frame alone.
    for (auto b = wire.begin() + 3; b != wire.end(); ++b) frame += hex_byte(*b);
    EXPECT_EQ(json["wsc_frame"], frame);
    const auto &view = json["wsc_attributes"];
    // Must be an assertion that stops the test: the lines below index a const array, which has no
    // bounds check of its own.
    ASSERT_EQ(view.size(), 7U) << view;
    // Types are decimal in JSON: 4170 is 0x104a, 4130 is 0x1022 and 4120 is 0x1018.
    EXPECT_EQ(view[0], nlohmann::json::parse(R"({"type":4170,"name":"version","value":16})"));
    EXPECT_EQ(view[1], nlohmann::json::parse(
                           R"({"type":4130,"name":"message_type","value":5,"value_name":"M2"})"));
    EXPECT_EQ(view[4]["value"], "ffeeddcc-bbaa-9988-7766-554433221100");
    EXPECT_EQ(view[5], nlohmann::json::parse(R"({"type":4120,"name":"encrypted_settings",)"
                                             R"("value":"44444444444444444444444444444444"})"));
    EXPECT_EQ(view[6]["name"], "authenticator");

    // The bytes are the truth: the reader ignores the view, whatever it holds.
    EXPECT_EQ(from_json(json.dump()).wire, wire);
    auto edited = json;
    // The edited view claims message type 4 while the frame still says 5, so equal bytes prove
    // which of the two was read.
    edited["wsc_attributes"] = nlohmann::json::parse(R"([{"type":4130,"value":4}])");
    EXPECT_EQ(from_json(edited.dump()).wire, wire);
    // Not even a list, and still no error.
    edited["wsc_attributes"] = 7;
    EXPECT_EQ(from_json(edited.dump()).wire, wire);
    // Without the hex there is nothing to build from, and the reader reports the missing field
    // instead of falling back on the view.
    edited.erase("wsc_frame");
    EXPECT_EQ(from_json(edited.dump()).error, "wsc_frame: missing");
}

// Each case gives the number of whole attributes before the break, the bytes left over from there
// on, and the message. The leftover starts at the header of the broken attribute, so its type and
// length are shown too: in the third case 104a reads whole, and 1022ffff04 is the rest.
TEST(WscAttributes, AFrameThatBreaksIsShownUpToTheBreakWithTheRestAsBytes) {
    const struct {
        const char *what;
        std::string frame;
        size_t whole;  // attributes before the break
        const char *rest;
        const char *error;
    } cases[] = {
        {"a value cut short", m2(4), 6, "1005000855555555",
         "attribute 0x1005 declares 8 bytes, 4 follow"},
        {"a header cut short", m2(10), 6, "1005",
         "2 bytes left, short of an attribute's type and length (4 bytes)"},
        {"a length beyond the frame", "104a 0001 10 1022 ffff 04", 1, "1022ffff04",
         "attribute 0x1022 declares 65535 bytes, 1 follow"},
        {"a single byte", "10", 0, "10",
         "1 byte left, short of an attribute's type and length (4 bytes)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes wire = wsc_tlv(c.frame);
        const auto view = nlohmann::json::parse(to_json(wire))["wsc_attributes"];
        // One entry more than the whole attributes: the last holds the rest and the error.
        ASSERT_EQ(view.size(), c.whole + 1) << view;
        EXPECT_EQ(view[c.whole], (nlohmann::json{{"rest", c.rest}, {"error", c.error}}));
        const std::string text = to_text(wire);
        // The newline and indent in front tie the match to the start of a line, and `rest` has to
        // come directly before `error`.
        EXPECT_NE(
            text.find(std::string("\n  rest: hex ") + c.rest + "\n  error: \"" + c.error + "\""),
            std::string::npos)
            << text;
        // A broken frame still survives the round trip, since its bytes are kept in full.
        EXPECT_EQ(from_json(to_json(wire)).wire, wire);
    }
}

// An empty frame is valid and carries no error entry. The whole output is compared, so this also
// pins the order of the JSON keys and the absence of a newline at the end of the text.
TEST(WscAttributes, AnEmptyFrameHasNoAttributes) {
    EXPECT_EQ(to_text(wsc_tlv("")), "wsc_attributes: 0 entries");
    EXPECT_EQ(to_json(wsc_tlv("")),
              R"({"tlv_type":17,"tlv_name":"TLV_TYPE_WSC","wsc_frame":"","wsc_attributes":[]})");
}

}  // namespace
}  // namespace corvex::testing
