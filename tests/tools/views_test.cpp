// What the reports say about a message: the rule that broke, the verdict of a TLV and why,
// the layouts known to differ from the standard's, and which messages the filters keep.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "captures.h"

namespace corvex::tool::testing {
namespace {

// Builds small captures from TLVs written in hexadecimal, runs them through inspect and compares
// the text or JSON it prints, and at times its status. A TLV is a type byte, a two-byte length and
// that many bytes of value, so the lengths must be kept in step with the values when a case is
// changed. The constants here are put together into such values, and kEnd, type 0 with length 0,
// closes the TLV list of each frame. InspectOptions carry the filters, the style and the limit on
// what is shown.
const std::string kEnd = "000000";
const std::string kAp = "02aabbccdd20";
const std::string kSta = "3c2eff000001";
const std::string kTarget = "02aabbccdd10";

// Parses the output as one JSON value, so the capture must give exactly one message; a second line
// would make the parser throw.
nlohmann::json first_json(const Bytes &capture) {
    return nlohmann::json::parse(inspect(capture, json_options()).out);
}

TEST(Views, EveryBrokenRuleOfBothProfilesIsNamed) {
    // A topology response without its device information breaks both profiles.
    const auto m = first_json(pcap({frame(3, 1, 0, true, "83 0001 00" + kEnd)}));
    EXPECT_EQ(m["verdict"], "failed");
    EXPECT_EQ(m["profile_1"]["broken"],
              nlohmann::json(
                  {"profile 1: 0x03 TLV_TYPE_DEVICE_INFORMATION_TYPE wanted once, seen 0 times"}));
    EXPECT_EQ(m["profile_2"]["broken"],
              nlohmann::json(
                  {"profile 2: 0x03 TLV_TYPE_DEVICE_INFORMATION_TYPE wanted once, seen 0 times",
                   "profile 2: 0xB3 MAP_TLV_MULTIAP_PROFILE wanted once, seen 0 times"}));
    // One broken rule of profile 1 and two of profile 2. The missing device information counts
    // once for each profile.
    EXPECT_EQ(m["failures"].size(), 3U);
}

TEST(Views, TheTextSaysWhichProfileIsKeptAndWhyTheOtherIsNot) {
    // Length 7 is the six bytes of the address and a count of 0.
    const std::string device = "03 0007 02aabbccdd01 00";  // device information, no interface
    const struct {
        const char *what;
        Bytes frame;
        // Null marks the case where only the opening words are checked and not the rules after
        // them.
        const char *lines;
    } cases[] = {
        {"kept by profile 2 only", frame(2, 1, 0, true, "b3 0001 02" + kEnd),
         "  profile 2: kept; profile 1: not kept: 0xB3 MAP_TLV_MULTIAP_PROFILE not listed for "
         "this message, seen 1 time\n"},
        {"kept by both", frame(0x8000, 1, 0, true, kEnd), "  profiles 1 and 2: kept\n"},
        {"kept by neither, one rule and two", frame(3, 1, 0, true, "83 0001 00" + kEnd),
         "  profile 1: not kept: 0x03 TLV_TYPE_DEVICE_INFORMATION_TYPE wanted once, seen 0 times\n"
         "  profile 2: not kept:\n"
         "    0x03 TLV_TYPE_DEVICE_INFORMATION_TYPE wanted once, seen 0 times\n"
         "    0xB3 MAP_TLV_MULTIAP_PROFILE wanted once, seen 0 times\n"},
        {"kept by profile 1, two rules of profile 2 broken",
         frame(3, 1, 0, true, device + " 83 0001 00" + kEnd), nullptr},
    };
    // The layout depends on the number of broken rules: a single one follows on the profile's own
    // line, while two or more each get a line below it. A profile that is kept is named before one
    // that is not.
    for (const auto &c : cases) {
        const ToolRun run = inspect(pcap({c.frame}));
        if (c.lines == nullptr) {
            EXPECT_NE(run.out.find("  profile 1: kept; profile 2: not kept"), std::string::npos)
                << c.what << "\n"
                << run.out;
            continue;
        }
        EXPECT_NE(run.out.find(c.lines), std::string::npos) << c.what << "\n" << run.out;
    }
}

TEST(Views, TheTextEndsWithALineCountingWhatWasShown) {
    const Bytes capture =
        pcap({frame(2, 1, 0, true, "b3 0001 02" + kEnd), frame(2, 2, 0, true, "b3 0000" + kEnd),
              frame(2, 3, 0, true, "b3 0000" + kEnd), frame(0x8000, 4, 0, true, kEnd)});
    const std::string out = inspect(capture).out;
    // A blank line ends each message, so the text after the last one is the closing count. Both
    // failures have the same reason, which is written once with (2) behind it.
    EXPECT_EQ(out.substr(out.rfind("\n\n") + 2),
              "4 messages: 2 clean, 2 failed: MAP_TLV_MULTIAP_PROFILE (0xB3) does not decode: "
              "declared length 0, the format takes exactly 1 (2)\n");
    InspectOptions first;
    // The count covers what was shown: one message, though the capture holds four.
    first.most_shown = 1;
    const std::string one = inspect(capture, first).out;
    EXPECT_EQ(one.substr(one.rfind("\n\n") + 2), "1 message: 1 clean, 0 failed\n");
    // With no message there is no blank line either, so the closing line is the whole output.
    EXPECT_EQ(inspect(pcap(std::vector<Record>{}), first).out, "0 messages: 0 clean, 0 failed\n");
}

TEST(Views, ATlvSaysWhyItDoesNotDecodeOrWhereItDiffers) {
    // The second TLV is 0x13 = 19 bytes long: two addresses, the status byte and the target, 6 + 6
    // + 1 + 6.
    const auto m = first_json(
        pcap({frame(0x8015, 1, 0, true,
                    "9c 0000" + std::string(" 9c 0013 ") + kAp + kSta + "00" + kTarget + kEnd)}));
    ASSERT_EQ(m["tlvs"].size(), 2U);
    EXPECT_EQ(m["tlvs"][0]["verdict"], "undecodable");
    EXPECT_EQ(m["tlvs"][0]["reason"], "Empty tlv");
    // A standard peer's report: status 0 with a target, which this codec does not send.
    EXPECT_EQ(m["tlvs"][1]["verdict"], "differs");
    // Offsets start at the type byte. Without the target the length would be 13, so 00 13 is held
    // against 00 0d: offset 1 agrees and offset 2 does not.
    EXPECT_EQ(m["tlvs"][1]["differs_at"], 2) << "the length byte is the first to differ";
    EXPECT_NE(m["tlvs"][1]["layout_note"].get<std::string>().find("standard"), std::string::npos);
}

TEST(Views, OnlyTheThreeDivergentLayoutsCarryANote) {
    std::string tlvs = "91 0003 00 aabb";     // client capability report
    tlvs += " 9a 0008 " + kSta + "00 00";     // beacon metrics response
    tlvs += " 9c 000d " + kAp + kSta + "00";  // steering BTM report
    tlvs += " 95 0006 " + kSta;               // STA MAC address
    const auto m = first_json(pcap({frame(0x8015, 1, 0, true, tlvs + kEnd)}));
    ASSERT_EQ(m["tlvs"].size(), 4U);
    // The first three TLVs are the divergent ones, and the fourth shows that the note is not
    // simply put on everything. Their order in the string above matters.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m["tlvs"][i].contains("layout_note")) << i;
    EXPECT_FALSE(m["tlvs"][3].contains("layout_note"));
    // The same frame again as text, since the JSON checks say that a note is there but not what it
    // says.
    const ToolRun text = inspect(pcap({frame(0x8015, 1, 0, true, tlvs + kEnd)}));
    EXPECT_NE(text.out.find("MAP_TLV_CLIENT_CAPABILITY_REPORT (0x91)  length 3"),
              std::string::npos);
    EXPECT_NE(text.out.find("    note: this codec reads a length byte in front of the frame body"),
              std::string::npos)
        << text.out;
}

// Of the three messages the second is the one that fails. The status is judged on the messages
// that pass the filter, so the same capture can end in either status.
TEST(Views, FiltersKeepTheMessagesAskedForAndTheStatusFollowsThem) {
    const Bytes capture = pcap({frame(2, 1, 0, true, "b3 0001 02" + kEnd),
                                frame(2, 2, 0, true, "b3 0001 09 b3 0001 02" + kEnd),
                                frame(0x8015, 3, 0, true, "9c 000d " + kAp + kSta + "00" + kEnd)});
    InspectOptions failed;
    failed.filter.failed_only = true;
    const ToolRun only_failed = inspect(capture, failed);
    EXPECT_EQ(only_failed.status, kSomeFailed);
    // The space after the number keeps packet 1 from matching packet 10 and the like.
    EXPECT_EQ(only_failed.out.find("packet 1 "), std::string::npos);
    EXPECT_NE(only_failed.out.find("packet 2 "), std::string::npos);

    InspectOptions btm;
    btm.filter.tlv_types = {0x9C};
    const ToolRun only_btm = inspect(capture, btm);
    EXPECT_EQ(only_btm.status, kAllClean) << "the failed message is not shown";
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with packet 3.
    EXPECT_EQ(only_btm.out.rfind("packet 3 ", 0), 0U) << only_btm.out;
    EXPECT_EQ(only_btm.out.find("packet 2 "), std::string::npos);

    InspectOptions bare;
    // Without fields the line that names a TLV stays and the decoded values below it go.
    bare.style.fields = false;
    const ToolRun no_fields = inspect(capture, bare);
    EXPECT_NE(no_fields.out.find("MAP_TLV_MULTIAP_PROFILE (0xB3)  length 1"), std::string::npos);
    EXPECT_EQ(no_fields.out.find("profile: 2"), std::string::npos);
}

// Which packets a run shows, in order: "1 3".
std::string shown_packets(const ToolRun &run) {
    std::string packets;
    // The first message opens the output, so it has no newline before it. Later ones are searched
    // with the newline, so that the word inside a line is not taken for a new message. Output
    // without messages gives an empty string.
    for (size_t at = run.out.find("packet "); at != std::string::npos;
         at = run.out.find("\npacket ", at + 1)) {
        // at may point to the newline or to the word itself, so the number is found by its first
        // digit and runs up to the next space.
        const size_t from = run.out.find_first_of("0123456789", at);
        if (!packets.empty()) packets += ' ';
        packets += run.out.substr(from, run.out.find(' ', from) - from);
    }
    return packets;
}

TEST(Views, FiltersOfSeveralValuesKeepAMessageMatchingAnyAndAllFiltersMustPass) {
    const std::string station = "3c2eff000001";
    // The last argument, where given, replaces the sender. Packets 3 and 5 share one sender, 2 and
    // 4 carry the station's address in a field, and 4 also holds a TLV that fails.
    const Bytes capture = pcap({
        frame(2, 1, 0, true, "b3 0001 02" + kEnd),                            // 1
        frame(0x8015, 2, 0, true, "9c 000d " + kAp + station + "00" + kEnd),  // 2
        frame(0x8001, 3, 0, true, kEnd, "", "02aabbccdd99"),                  // 3
        frame(3, 4, 0, true, "95 0006 " + station + " b3 0001 09" + kEnd),    // 4
        frame(2, 5, 0, true, "b3 0001 02" + kEnd, "", "02aabbccdd99"),        // 5
    });
    Mac station_mac{0x3c, 0x2e, 0xff, 0x00, 0x00, 0x01};
    Mac sender{0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x99};
    // The destination the frames have by default, so filtering on it keeps all five.
    Mac controller{0x02, 0xcc, 0xdd, 0xee, 0xff, 0x01};
    const struct {
        const char *what;
        // Values within one filter are alternatives, while separate filters must all hold: the
        // station's address alone gives packets 2 and 4, and with message type 3 just 4.
        MessageFilter filter;
        // 0 sets no limit.
        uint64_t most_shown;
        const char *packets;
    } cases[] = {
        {"no filter", {}, 0, "1 2 3 4 5"},
        {"either TLV", {.tlv_types = {0x9C, 0x95}}, 0, "2 4"},
        {"either type", {.message_types = {0x8001, 3}}, 0, "3 4"},
        {"a MAC as source", {.macs = {sender}}, 0, "3 5"},
        {"a MAC as destination", {.macs = {controller}}, 0, "1 2 3 4 5"},
        {"a MAC in a field", {.macs = {station_mac}}, 0, "2 4"},
        {"a MAC in a field, of a type", {.message_types = {3}, .macs = {station_mac}}, 0, "4"},
        {"failed ones of a TLV", {.failed_only = true, .tlv_types = {0xB3}}, 0, "4"},
        {"the first two", {}, 2, "1 2"},
        {"the first of a TLV", {.tlv_types = {0xB3}}, 1, "1"},
    };
    for (const auto &c : cases) {
        InspectOptions options;
        options.filter = c.filter;
        options.most_shown = c.most_shown;
        const ToolRun run = inspect(capture, options);
        EXPECT_EQ(shown_packets(run), c.packets) << c.what << "\n" << run.out;
    }
}

// The verdicts of TLVs already seen are remembered, up to a bound past which they are let go;
// what is shown must not change either way.
TEST(Views, RememberedVerdictsChangeNothingPastTheirBound) {
    std::vector<Bytes> frames;
    char tlv[32];
    // 20000 messages with 17000 different addresses: messages 17000 to 19999 repeat the TLVs of 0
    // to 2999, so both new and repeated ones occur late in the run.
    for (unsigned i = 0; i < 20000; ++i) {
        // 02aa and eight hex digits make the six bytes that the length announces.
        std::snprintf(tlv, sizeof tlv, "01 0006 02aa%08x", i % 17000);
        frames.push_back(frame(1, static_cast<uint16_t>(i), 0, true, tlv + kEnd));
    }
    const ToolRun run = inspect(pcap(frames), json_options());
    EXPECT_EQ(run.status, kAllClean);
    size_t lines = 0;
    // Steps from line to line. The output must end in a newline, for only then does at reach the
    // size and end the loop.
    for (size_t at = 0; at < run.out.size(); at = run.out.find('\n', at) + 1, ++lines) {
        // Takes messages 999, 1999 and so on up to 19999, twenty in all; the last three of them
        // carry repeated TLVs.
        if (lines % 1000 != 999) continue;  // a sample is enough to see that none drifts
        const auto m = nlohmann::json::parse(run.out.substr(at, run.out.find('\n', at) - at));
        char mac[20];
        // The same wrap as when the frames were built: message 17999 carries number 999, which is
        // 0x3e7, and must show 02:aa:00:00:03:e7.
        const unsigned i = (lines % 17000);
        std::snprintf(mac, sizeof mac, "02:aa:%02x:%02x:%02x:%02x", i >> 24, i >> 16 & 0xFF,
                      i >> 8 & 0xFF, i & 0xFF);
        EXPECT_EQ(m["tlvs"][0]["al_mac_address"], mac) << "message " << lines;
        EXPECT_EQ(m["verdict"], "clean");
    }
    // The sample says nothing about the lines between, so the count makes sure that no message was
    // dropped.
    EXPECT_EQ(lines, 20000U);
}

// The fields of bytes seen once are written as they are shown, those that come again from
// what was kept: the text must read the same at every sighting, and a TLV that differs in
// one byte must not be taken for one kept.
TEST(Views, ATlvThatComesAgainReadsTheSameEachTime) {
    const std::string same = "01 0006 02aabbccdd01 02 0003 aabbcc";
    // Differs from the text above in the last byte of the address, and the second TLV is the same
    // in both.
    const std::string other = "01 0006 02aabbccdd02 02 0003 aabbcc";
    std::vector<Bytes> frames;
    // The near match comes fourth, after the first text was seen three times, and the first text
    // follows once more, so a mix-up in either direction would show.
    for (const std::string *tlvs : {&same, &same, &same, &other, &same}) {
        // The number of frames so far serves as the mid, so the messages differ in their head
        // lines though their TLVs are equal.
        frames.push_back(frame(1, static_cast<uint16_t>(frames.size()), 0, true, *tlvs + kEnd));
    }
    const std::string out = inspect(pcap(frames)).out;
    // Each message without its two head lines, which name its packet and mid.
    std::vector<std::string> bodies;
    // Each block ends in a blank line; the closing count does not.
    for (size_t at = 0, end; (end = out.find("\n\n", at)) != std::string::npos;) {
        const std::string block = out.substr(at, end - at);
        // Skips past the second newline; the head lines differ from message to message and would
        // spoil the comparison.
        bodies.push_back(block.substr(block.find('\n', block.find('\n') + 1) + 1));
        at = end + 2;
    }
    ASSERT_EQ(bodies.size(), 5U);
    EXPECT_NE(bodies[0].find("      al_mac_address: 02:aa:bb:cc:dd:01\n"), std::string::npos);
    EXPECT_NE(bodies[0].find("      raw: hex aabbcc\n"), std::string::npos);
    // Index 3 is left out because it is the message with the other address.
    for (size_t i : {1, 2, 4}) EXPECT_EQ(bodies[i], bodies[0]) << "message " << i;
    EXPECT_NE(bodies[3].find("      al_mac_address: 02:aa:bb:cc:dd:02\n"), std::string::npos);
}

TEST(Views, TheSummaryCountsTypesAndReasons) {
    // The fourth packet has another EtherType, 0800, so it counts as a packet but not as a frame:
    // 4 and 3 below.
    const Bytes capture =
        pcap({frame(2, 1, 0, true, "b3 0001 02" + kEnd), frame(2, 2, 0, true, "b3 0001 02" + kEnd),
              frame(2, 3, 0, true, "b3 0000" + kEnd), hex("ffffffffffff 020000000099 0800 4500")});
    InspectOptions summary;
    summary.style.summary = true;
    // With both set, the output is one JSON object for the whole run instead of a line for each
    // message.
    summary.style.json = true;
    const ToolRun run = inspect(capture, summary);
    EXPECT_EQ(run.status, kSomeFailed);
    const auto s = nlohmann::json::parse(run.out);
    EXPECT_EQ(s["packets"], 4);
    EXPECT_EQ(s["frames"], 3);
    EXPECT_EQ(s["clean"], 2);
    EXPECT_EQ(s["failed"], 1);
    EXPECT_EQ(s["message_types"][0]["count"], 3);
    EXPECT_EQ(s["tlv_types"][0]["label"], "MAP_TLV_MULTIAP_PROFILE (0xB3)");
    // All three TLVs are counted, the one that does not decode included.
    EXPECT_EQ(s["tlv_types"][0]["count"], 3);
    // Must stop the test on an empty list, since back() needs at least one element.
    ASSERT_FALSE(s["failures"].empty());
    EXPECT_EQ(s["failures"].back()["reason"],
              "MAP_TLV_MULTIAP_PROFILE (0xB3) does not decode: declared length 0, the format takes "
              "exactly 1");
}

}  // namespace
}  // namespace corvex::tool::testing
