// `corvex build`: JSON Lines to frames, refusals that name the line and the field, and
// fragmentation that the inspector joins back into the very message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "build.h"
#include "captures.h"

namespace corvex::tool::testing {
namespace {

// Gives the objects with commas between them but no brackets, so the caller puts them inside a
// JSON array. The index fills the last two bytes of the address, high byte first: 99 gives 00:63
// and 300 would give 01:2c, so addresses stay distinct up to 65536.
std::string neighbours(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        char mac[64];
        std::snprintf(mac, sizeof mac, "%s{\"mac_address\":\"3c:2e:ff:00:%02x:%02x\"}",
                      i == 0 ? "" : ",", i / 256, i % 256);
        list += mac;
    }
    return list;
}

struct Built {
    int status;
    std::string out;
    std::string err;
};

// Runs the builder on streams in memory and returns its status with what it wrote to each. The
// const_cast is there for fmemopen's signature; the stream is opened for reading only.
Built build(const std::string &jsonl, const BuildOptions &options) {
    std::FILE *in = fmemopen(const_cast<char *>(jsonl.data()), jsonl.size(), "r");
    char *out_buffer = nullptr;
    char *err_buffer = nullptr;
    size_t out_size = 0;
    size_t err_size = 0;
    std::FILE *out = open_memstream(&out_buffer, &out_size);
    std::FILE *err = open_memstream(&err_buffer, &err_size);
    Built b;
    b.status = build_capture(in, "in.jsonl", options, out, err);
    std::fclose(in);
    // The buffer and size of a memory stream are settled only by a flush or a close, so the stream
    // must be closed, here or by the pcap writer, before out_buffer is read. Closing it twice
    // would be undefined.
    if (options.hex) std::fclose(out);  // a pcap writer closes its own
    b.out.assign(out_buffer, out_size);
    std::free(out_buffer);
    b.err = contents(err, err_buffer, err_size);
    return b;
}

TEST(Build, WritesTheEthernetFramesOfEachLine) {
    BuildOptions hex_lines;
    hex_lines.hex = true;
    // The mid 258 is 01 02 on the wire and VLAN 200 is 00 c8. The frame takes 37 bytes up to End
    // of message, so 23 zero bytes, 46 hex digits, fill it to 60. The empty second line adds
    // neither output nor an error.
    const Built b = build(
        "{\"source\":\"02:aa:bb:cc:dd:11\",\"destination\":\"02:cc:dd:ee:ff:01\",\"vlan\":[100,200]"
        ","
        "\"message_type\":2,\"mid\":258,\"tlvs\":[{\"tlv_type\":179,\"profile\":2}]}\n\n",
        hex_lines);
    EXPECT_EQ(b.status, kAllClean) << b.err;
    EXPECT_EQ(b.out,
              "02ccddeeff01"
              "02aabbccdd11"
              "81000064"
              "810000c8"
              "893a"
              "0000000201020080"
              "b3000102"
              "000000" +
                  std::string(size_t{46}, '0') + "\n")
        << "tagged, the header with the last-fragment flag, End of message, padding to 60";
}

TEST(Build, RefusalsNameTheLineAndTheField) {
    BuildOptions hex_lines;
    hex_lines.hex = true;
    // Only the first line is good. Each of the others breaks one thing, and the last misspells its
    // key, so that it is reported as a missing mid. A refused line does not stop the lines after
    // it.
    const Built b = build(
        "{\"message_type\":2,\"mid\":1,\"tlvs\":[]}\n"
        "{\"source\":\"02:aa\",\"message_type\":2,\"mid\":1,\"tlvs\":[]}\n"
        "{\"message_type\":3,\"mid\":1,\"tlvs\":[{\"tlv_type\":1,\"al_mac_address\":\"02:aa\"}]}\n"
        "{\"vlan\":[5000],\"message_type\":2,\"mid\":1,\"tlvs\":[]}\n"
        "not json\n"
        "{\"message_type\":2,\"mdi\":1,\"tlvs\":[]}\n",
        hex_lines);
    EXPECT_EQ(b.status, kSomeFailed);
    EXPECT_EQ(b.err,
              "in.jsonl:2: source: \"02:aa\" is not a MAC address\n"
              "in.jsonl:3: tlvs[0].al_mac_address: 2 bytes, not 6\n"
              "in.jsonl:4: vlan[0]: 5000 is not a VLAN id\n"
              "in.jsonl:5: not a JSON object\n"
              "in.jsonl:6: mid: missing\n");
    EXPECT_EQ(std::count(b.out.begin(), b.out.end(), '\n'), 1) << "the good line still goes out";
}

TEST(Build, AMessageLargerThanTheFrameIsCutAndJoinedBack) {
    // At 6 bytes an address, the first list takes 600 bytes and the second 360. Either fits a
    // frame of 700, but together they come to 960, so the cut has to fall between the two TLVs.
    const std::string line =
        "{\"time\":\"2024-05-01T10:00:00.250000Z\",\"message_type\":3,\"mid\":9,"
        "\"tlvs\":[{\"tlv_type\":6,\"local_mac_address\":\"02:aa:bb:cc:dd:10\","
        "\"non_1905_neighbors\":[" +
        neighbours(100) +
        "]},"
        "{\"tlv_type\":6,\"local_mac_address\":\"02:aa:bb:cc:dd:20\","
        "\"non_1905_neighbors\":[" +
        neighbours(60) +
        "]},"
        "{\"tlv_type\":131,\"radio\":[]}]}";
    std::vector<BuiltFrame> frames;
    std::string error;
    ASSERT_TRUE(frames_of_line(line, 700, frames, error)) << error;
    ASSERT_EQ(frames.size(), 2U) << "each TLV fits a frame, not both together";
    std::vector<Bytes> captured;
    for (const BuiltFrame &f : frames) {
        // The frame size of 700 does not count the Ethernet header, which adds two addresses and a
        // type, 6 + 6 + 2 = 14 bytes.
        EXPECT_LE(f.bytes.size(), 14U + 700U);
        // Both fragments carry the line's time: the whole seconds since 1970 in UTC, and the
        // fraction .250000 as microseconds.
        EXPECT_EQ(f.seconds, 1714557600);
        EXPECT_EQ(f.microseconds, 250000U);
        captured.push_back(f.bytes);
    }
    const ToolRun run = inspect(pcap(captured), json_options());
    const auto message = nlohmann::json::parse(run.out);
    EXPECT_EQ(message["fragments"].size(), 2U);
    EXPECT_EQ(message["verdict"], "failed") << "a topology response lacks device information";
    ASSERT_EQ(message["tlvs"].size(), 3U);
    EXPECT_EQ(message["tlvs"][0]["non_1905_neighbors"].size(), 100U);
    EXPECT_EQ(message["tlvs"][1]["non_1905_neighbors"].size(), 60U);
    // Each TLV is judged by itself, so all can be the same while the message as a whole has
    // failed.
    for (const auto &tlv : message["tlvs"]) EXPECT_EQ(tlv["verdict"], "same");
}

// What --json prints of a frame, build writes back as it was: the tags with their priority,
// drop-eligible bit and TPID included.
TEST(Build, TheJsonOfAFrameBuildsTheSameFrame) {
    // A tag's last two bytes hold 3 bits of priority, the drop-eligible bit and 12 bits of id.
    // a00a is priority 5 and id 10, 6014 is priority 3 and id 20, and 1fff is priority 0, drop
    // eligible, id 4095. TPID 34984 is 0x88a8 and 33024 is 0x8100. The plain tag is written as a
    // bare number.
    const struct {
        const char *what;
        const char *tags;
        const char *vlan;  // as --json writes it
    } cases[] = {
        {"untagged", "", "[]"},
        {"a plain tag", "8100 0007", "[7]"},
        {"two tags with priorities, the outer one 802.1ad", "88a8 a00a 8100 6014",
         R"([{"id":10,"priority":5,"dei":false,"tpid":34984},)"
         R"({"id":20,"priority":3,"dei":false,"tpid":33024}])"},
        {"drop eligible", "8100 1fff", R"([{"id":4095,"priority":0,"dei":true,"tpid":33024}])"},
    };
    for (const auto &c : cases) {
        const Bytes sent = frame(2, 5, 0, true, "b3 0001 02 000000", c.tags);
        const ToolRun run = inspect(pcap({sent}), json_options());
        EXPECT_EQ(nlohmann::json::parse(run.out)["vlan"], nlohmann::json::parse(c.vlan)) << c.what;
        std::vector<BuiltFrame> frames;
        std::string error;
        // The inspector's output goes in unchanged as the line, so a key that --json prints and
        // build refuses would fail here.
        ASSERT_TRUE(frames_of_line(run.out, 0, frames, error)) << c.what << ": " << error;
        ASSERT_EQ(frames.size(), 1U) << c.what;
        EXPECT_EQ(frames[0].bytes, sent) << c.what;
    }
    // The readable output names the TPID of the 88a8 tag but leaves out the usual 8100 of the
    // inner one.
    EXPECT_NE(inspect(pcap({frame(2, 5, 0, true, "b3 0001 02 000000", "88a8 a00a 8100 6014")}))
                  .out.find("  vlan 10 (priority 5, TPID 0x88a8).20 (priority 3)  clean"),
              std::string::npos);
}

TEST(Build, AVlanTagOfParts) {
    const struct {
        const char *vlan;
        // One column serves both outcomes: a refused line has its error compared with it, an
        // accepted one its tag bytes.
        const char *tags;  // on the wire, or the refusal
    } cases[] = {
        {R"([{"id":100}])", "81000064"},
        {R"([{"priority":7,"id":1}])", "8100e001"},
        {R"([{"id":1,"tpid":34984},2])", "88a8000181000002"},
        {R"([{"priority":8,"id":1}])", "vlan[0].priority: 8 is not a priority from 0 to 7"},
        {R"([{"id":1,"tpid":37120}])", "vlan[0].tpid: 37120 is not a VLAN TPID (33024 or 34984)"},
        {R"([{"id":1,"dei":1}])", "vlan[0].dei: 1 is not true or false"},
        {R"([{"id":1,"pcp":1}])", "vlan[0].pcp: not a part of a VLAN tag"},
        {R"([{"priority":1}])", "vlan[0].id: missing"},
    };
    for (const auto &c : cases) {
        const std::string line =
            std::string(R"({"vlan":)") + c.vlan + R"(,"message_type":2,"mid":1,"tlvs":[]})";
        std::vector<BuiltFrame> frames;
        std::string error;
        if (!frames_of_line(line, 0, frames, error)) {
            EXPECT_EQ(error, c.tags) << c.vlan;
            continue;
        }
        ASSERT_EQ(frames.size(), 1U);
        const Bytes tags = hex(c.tags);
        // The tags begin at byte 12, after the destination and source addresses. Only as many
        // bytes as the case lists are compared.
        EXPECT_EQ(Bytes(frames[0].bytes.begin() + 12,
                        frames[0].bytes.begin() + 12 + static_cast<ptrdiff_t>(tags.size())),
                  tags)
            << c.vlan;
    }
}

// Nothing the tool does with a line recurses on it: a value nested far deeper than a stack
// could follow is refused by its path in any key, the tool's own or not, known or not.
TEST(Build, DeepNestingIsRefusedInAnyKey) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    std::string dots;
    // The expected path stops after 31 indices, each written as the three characters [0], however
    // deep the value really goes.
    for (int i = 0; i < 31; ++i) dots += "[0]";
    BuildOptions hex_lines;
    hex_lines.hex = true;
    const Built b =
        build("{\"source\":" + deep + ",\"message_type\":2,\"mid\":1,\"tlvs\":[]}\n" +
                  "{\"packet\":" + deep + ",\"message_type\":2,\"mid\":1,\"tlvs\":[]}\n" +
                  "{\"message_type\":2,\"mid\":1,\"x\":" + deep + ",\"tlvs\":[]}\n" +
                  "{\"message_type\":2,\"mid\":1,\"tlvs\":[{\"tlv_type\":" + deep + "}]}\n" +
                  "{\"source\":\"" + std::string(100000, 'a') +
                  "\",\"message_type\":2,\"mid\":1,\"tlvs\":[]}\n",
              hex_lines);
    EXPECT_EQ(b.status, kSomeFailed);
    // In the fourth line the tlvs array and the object in it already use two levels, so substr(6)
    // drops two of the indices and leaves 29. The fifth line is long but not deep: its message
    // quotes the first 40 of 100000 characters.
    EXPECT_EQ(b.err, "in.jsonl:1: source" + dots + ": nested deeper than 32 levels\n" +
                         "in.jsonl:2: packet" + dots + ": nested deeper than 32 levels\n" +
                         "in.jsonl:3: x" + dots + ": nested deeper than 32 levels\n" +
                         "in.jsonl:4: tlvs[0].tlv_type" + dots.substr(6) +
                         ": nested deeper than 32 levels\n" + "in.jsonl:5: source: \"" +
                         std::string(40, 'a') + "...\" is not a MAC address\n");
}

// What the library refuses of a message, the tool refuses by line: End of message among the
// TLVs, which would hide those after it, and a TLV larger than the frame size.
TEST(Build, EndOfMessageInsideTheTlvsAndTlvsLargerThanAFrameAreRefused) {
    BuildOptions small;
    small.hex = true;
    // An address TLV takes 3 + 6 = 9 bytes, and with the 8-byte header 17, one too many for 16.
    // The profile TLV takes 4, so header, TLV and End of message come to 8 + 4 + 3 = 15 and fit.
    small.frame_size = 16;
    const Built b = build(
        "{\"message_type\":2,\"mid\":1,\"tlvs\":[{\"tlv_type\":0},{\"tlv_type\":1,"
        "\"al_mac_address\":\"02:00:00:00:00:01\"}]}\n"
        "{\"message_type\":2,\"mid\":1,\"tlvs\":[{\"tlv_type\":0,\"raw\":\"\"}]}\n"
        "{\"message_type\":2,\"mid\":1,\"tlvs\":[{\"tlv_type\":1,"
        "\"al_mac_address\":\"02:00:00:00:00:01\"}]}\n"
        "{\"message_type\":2,\"mid\":1,\"tlvs\":[{\"tlv_type\":179,\"profile\":2}]}\n",
        small);
    EXPECT_EQ(b.status, kSomeFailed);
    EXPECT_EQ(b.err,
              "in.jsonl:1: tlvs[0]: End of message inside tlvs; the message ends with one by "
              "itself\n"
              "in.jsonl:2: tlvs[0]: End of message inside tlvs; the message ends with one by "
              "itself\n"
              "in.jsonl:3: tlvs[0]: TLV type 1 takes 9 bytes, more than a frame of 16 holds after "
              "the 8-byte header\n");
    EXPECT_EQ(std::count(b.out.begin(), b.out.end(), '\n'), 1) << "the query fits 16 bytes";
}

TEST(Build, ATypeIsTakenByItsName) {
    BuildOptions hex_lines;
    hex_lines.hex = true;
    const Built by_code = build(
        "{\"message_type\":2,\"mid\":9,\"tlvs\":[{\"tlv_type\":179,\"profile\":2}]}\n", hex_lines);
    const Built by_name = build(
        "{\"message_type\":\"CMDU_TYPE_TOPOLOGY_QUERY\",\"mid\":9,"
        "\"tlvs\":[{\"tlv_type\":\"MAP_TLV_MULTIAP_PROFILE\",\"profile\":2}]}\n",
        hex_lines);
    EXPECT_EQ(by_name.status, kAllClean) << by_name.err;
    EXPECT_EQ(by_name.out, by_code.out);
    // Two empty outputs would also be equal, so this makes sure that a frame was really written.
    EXPECT_NE(by_code.out, "");
}

}  // namespace
}  // namespace corvex::tool::testing
