// The command line as a new user types it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace corvex::tool {
namespace {

Options parse(std::vector<std::string> words) {
    words.insert(words.begin(), "corvex");
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(words.size()), argv.data());
}

TEST(Options, HelpAndVersionAreOptionsNotFiles) {
    EXPECT_EQ(parse({"--help"}).command, Options::Command::help);
    EXPECT_EQ(parse({"-h", "cap.pcap"}).command, Options::Command::help);
    EXPECT_EQ(parse({"build", "--help"}).command, Options::Command::help);
    EXPECT_EQ(parse({"--version"}).command, Options::Command::version);
}

TEST(Options, InspectionChoices) {
    const Options o = parse({"--json", "--failed", "--no-fields", "--tlv", "0x91", "-"});
    ASSERT_EQ(o.command, Options::Command::inspect) << o.error;
    EXPECT_TRUE(o.inspect.style.json);
    EXPECT_TRUE(o.inspect.failed_only);
    EXPECT_FALSE(o.inspect.style.fields);
    EXPECT_EQ(o.inspect.tlv, 0x91);
    EXPECT_EQ(o.input, "-");
    for (const char *type : {"145", "MAP_TLV_CLIENT_CAPABILITY_REPORT"}) {
        EXPECT_EQ(parse({"--tlv", type, "cap.pcap"}).inspect.tlv, 0x91) << type;
    }
    const Options live = parse({"-i", "eth0", "--summary"});
    ASSERT_EQ(live.command, Options::Command::inspect) << live.error;
    EXPECT_EQ(live.interface, "eth0");
    EXPECT_TRUE(live.inspect.flush_each_message);
    EXPECT_TRUE(live.inspect.style.summary);
}

TEST(Options, BoundsOfUnfinishedMessages) {
    const Options none = parse({"cap.pcap"});
    EXPECT_EQ(none.inspect.limits.max_pending, 0U) << "the pipeline's defaults";
    EXPECT_EQ(none.inspect.limits.max_age_us, 0U) << "a file's times are no clock";
    const Options o = parse({"--max-pending", "10", "--max-pending-bytes", "65536",
                             "--pending-timeout", "0.25", "cap.pcap"});
    ASSERT_EQ(o.command, Options::Command::inspect) << o.error;
    EXPECT_EQ(o.inspect.limits.max_pending, 10U);
    EXPECT_EQ(o.inspect.limits.max_pending_bytes, 65536U);
    EXPECT_EQ(o.inspect.limits.max_age_us, 250000U);
    EXPECT_EQ(parse({"-i", "eth0"}).inspect.limits.max_age_us, 5000000U) << "live: a default";
    EXPECT_EQ(parse({"-i", "eth0", "--pending-timeout", "0"}).inspect.limits.max_age_us, 0U);
}

TEST(Options, BuildChoices) {
    const Options o = parse({"build", "in.jsonl", "-o", "out.pcap", "--frame-size", "200"});
    ASSERT_EQ(o.command, Options::Command::build) << o.error;
    EXPECT_EQ(o.build.input, "in.jsonl");
    EXPECT_EQ(o.build.output, "out.pcap");
    EXPECT_EQ(o.build.frame_size, 200U);
    EXPECT_FALSE(o.build.hex);
    const Options piped = parse({"build", "--hex"});
    EXPECT_EQ(piped.build.input, "-");
    EXPECT_EQ(piped.build.output, "-");
    EXPECT_TRUE(piped.build.hex);
    const Options jumbo = parse({"build", "--frame-size", "9000", "--jumbo"});
    ASSERT_EQ(jumbo.command, Options::Command::build) << jumbo.error;
    EXPECT_EQ(jumbo.build.frame_size, 9000U);
    EXPECT_EQ(parse({"build", "--frame-size", "11"}).build.frame_size, 11U);
}

TEST(Options, MistakesAreNamed) {
    const struct {
        std::vector<std::string> words;
        const char *said;
    } cases[] = {
        {{}, "one capture file"},
        {{"a.pcap", "b.pcap"}, "one capture file"},
        {{"--tlv", "0x100", "a.pcap"}, "--tlv 0x100: not a TLV type"},
        {{"--tlv", "NO_SUCH_TLV", "a.pcap"}, "--tlv NO_SUCH_TLV: not a TLV type"},
        {{"--colour", "a.pcap"}, "unknown option --colour"},
        {{"a.pcap", "--tlv"}, "option --tlv needs a value"},
        {{"-i", "eth0", "a.pcap"}, "a live capture takes no file"},
        {{"build", "--frame-size", "5"},
         "--frame-size 5: not a frame size (11 to 1500, or to "
         "9000 with --jumbo)"},
        {{"build", "--frame-size", "10"}, "--frame-size 10: not a frame size"},
        {{"build", "--frame-size", "-1500"}, "--frame-size -1500: not a frame size"},
        {{"build", "--frame-size", "1501"},
         "--frame-size 1501: above 1500, the largest Ethernet frame; give --jumbo for jumbo "
         "frames"},
        {{"build", "--jumbo", "--frame-size", "9001"}, "--frame-size 9001: not a frame size"},
        {{"--max-pending", "0", "a.pcap"}, "--max-pending 0: not a positive whole number"},
        {{"--max-pending", "-3", "a.pcap"}, "--max-pending -3: not a positive whole number"},
        {{"--max-pending-bytes", "1k", "a.pcap"}, "--max-pending-bytes 1k: not a positive"},
        {{"--pending-timeout", "soon", "a.pcap"}, "--pending-timeout soon: not seconds"},
        {{"--pending-timeout", "-1", "a.pcap"}, "--pending-timeout -1: not seconds"},
        {{"build", "a.jsonl", "b.jsonl"}, "build reads one input"},
    };
    for (const auto &c : cases) {
        const Options o = parse(c.words);
        EXPECT_EQ(o.command, Options::Command::wrong) << c.said;
        EXPECT_NE(o.error.find(c.said), std::string::npos) << o.error;
    }
}

}  // namespace
}  // namespace corvex::tool
