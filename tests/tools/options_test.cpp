// The command line as a new user types it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace corvex::tool {
namespace {

// Feeds lists of words to parse_options and checks the Options that come back. The helper here
// takes the words without a program name, puts "corvex" in front and passes a null-terminated
// argv, as main would get it. The strings belong to its by-value parameter and are gone when it
// returns, so the Options must hold nothing that points into argv. The tests look at the outcome
// first and at a command's own settings after that; the last one runs a table of wrong command
// lines and compares the error text.
Options parse(std::vector<std::string> words) {
    // Must come before the pointers are taken: inserting moves the strings, and a short string may
    // keep its text inside the object, so a pointer taken earlier could dangle.
    words.insert(words.begin(), "corvex");
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &w : words) argv.push_back(w.data());
    // The closing null pointer is not counted in argc, so the call passes words.size() and not
    // argv.size().
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(words.size()), argv.data());
}

TEST(Options, HelpAndVersionAreOptionsNotFiles) {
    EXPECT_EQ(parse({"--help"}).outcome, Options::Outcome::help);
    EXPECT_EQ(parse({"-h", "cap.pcap"}).outcome, Options::Outcome::help);
    // The command is kept even when the outcome is help, so the caller can tell whose help was
    // asked for.
    const Options build_help = parse({"build", "--help"});
    EXPECT_EQ(build_help.outcome, Options::Outcome::help);
    EXPECT_EQ(build_help.command, Command::build);
    EXPECT_EQ(parse({"--version"}).outcome, Options::Outcome::version);
}

TEST(Options, InspectionChoices) {
    const Options o = parse({"--json", "--failed", "--no-fields", "--all", "--tlv", "0x91", "-"});
    ASSERT_EQ(o.outcome, Options::Outcome::run) << o.error;
    EXPECT_EQ(o.command, Command::inspect);
    EXPECT_TRUE(o.inspect.style.json);
    EXPECT_TRUE(o.inspect.filter.failed_only);
    EXPECT_FALSE(o.inspect.style.fields);
    EXPECT_TRUE(o.inspect.style.whole_lists);
    // The braces make a list of one element, 0x91; round brackets would make 145 zero bytes.
    EXPECT_EQ(o.inspect.filter.tlv_types, std::vector<uint8_t>{0x91});
    // No -c was given, and 0 stands for no limit, not for showing nothing.
    EXPECT_EQ(o.inspect.most_shown, 0U);
    EXPECT_EQ(o.input, "-");
    const Options live = parse({"-i", "eth0", "--summary"});
    ASSERT_EQ(live.outcome, Options::Outcome::run) << live.error;
    EXPECT_EQ(live.interface, "eth0");
    // No word on this line asks for flushing by name; it comes with the live capture.
    EXPECT_TRUE(live.inspect.flush_each_message);
    EXPECT_TRUE(live.inspect.style.summary);
}

// In these limits 0 means that nothing was set. A file gets no age limit unless one is given,
// while a live capture starts from 5 seconds.
TEST(Options, BoundsOfUnfinishedMessages) {
    const Options none = parse({"cap.pcap"});
    EXPECT_EQ(none.inspect.limits.max_pending, 0U) << "the pipeline's defaults";
    EXPECT_EQ(none.inspect.limits.max_age_us, 0U) << "a file's times are no clock";
    const Options o = parse({"--max-pending", "10", "--max-pending-bytes", "65536",
                             "--pending-timeout", "0.25", "cap.pcap"});
    ASSERT_EQ(o.outcome, Options::Outcome::run) << o.error;
    EXPECT_EQ(o.inspect.limits.max_pending, 10U);
    EXPECT_EQ(o.inspect.limits.max_pending_bytes, 65536U);
    // Seconds become whole microseconds: 0.25 * 1000000 = 250000.
    EXPECT_EQ(o.inspect.limits.max_age_us, 250000U);
    EXPECT_EQ(parse({"-i", "eth0"}).inspect.limits.max_age_us, 5000000U) << "live: a default";
    // An explicit 0 must win over the live default of 5000000, so the default may not be filled in
    // merely because the value is 0.
    EXPECT_EQ(parse({"-i", "eth0", "--pending-timeout", "0"}).inspect.limits.max_age_us, 0U);
}

// Filters given more than once add up; a second --tlv used to replace the first.
TEST(Options, FiltersAddUpAndNamesIgnoreCase) {
    // Three spellings feed one list: 145 is 0x91 in decimal, the lower-case name stands for 0x91
    // too, and --tlv=0xB3 joins the value with an equals sign.
    const Options o = parse({"--tlv", "145", "-t", "map_tlv_client_capability_report", "--tlv=0xB3",
                             "-T", "0x8001", "--type", "cmdu_type_topology_query", "-m",
                             "02:AA:bb:cc:dd:11", "--mac", "3c:2e:ff:00:00:01", "-c", "3", "x"});
    ASSERT_EQ(o.outcome, Options::Outcome::run) << o.error;
    // Values stay in the order given and a repeated one is not dropped, hence 0x91 twice.
    EXPECT_EQ(o.inspect.filter.tlv_types, (std::vector<uint8_t>{0x91, 0x91, 0xB3}));
    EXPECT_EQ(o.inspect.filter.message_types, (std::vector<uint16_t>{0x8001, 0x0002}));
    ASSERT_EQ(o.inspect.filter.macs.size(), 2U);
    EXPECT_EQ(o.inspect.filter.macs[0], (Mac{0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x11}));
    EXPECT_EQ(o.inspect.most_shown, 3U);
}

TEST(Options, BuildChoices) {
    const Options o = parse({"build", "in.jsonl", "-o", "out.pcap", "--frame-size", "200"});
    ASSERT_EQ(o.outcome, Options::Outcome::run) << o.error;
    EXPECT_EQ(o.command, Command::build);
    EXPECT_EQ(o.build.input, "in.jsonl");
    EXPECT_EQ(o.build.output, "out.pcap");
    EXPECT_EQ(o.build.frame_size, 200U);
    EXPECT_FALSE(o.build.hex);
    // With neither a file nor -o, both ends fall back to "-".
    const Options piped = parse({"build", "--hex"});
    EXPECT_EQ(piped.build.input, "-");
    EXPECT_EQ(piped.build.output, "-");
    EXPECT_TRUE(piped.build.hex);
    // The size stands before --jumbo, so its upper bound can be judged only once all the words are
    // read; checking 9000 on the spot would hold it against 1500.
    const Options jumbo = parse({"build", "--frame-size", "9000", "--jumbo"});
    ASSERT_EQ(jumbo.outcome, Options::Outcome::run) << jumbo.error;
    EXPECT_EQ(jumbo.build.frame_size, 9000U);
    // The smallest size that is taken; 10 is among the mistakes below.
    EXPECT_EQ(parse({"build", "--frame-size", "11"}).build.frame_size, 11U);
}

TEST(Options, AnalysisChoices) {
    const Options map = parse({"map", "--dot", "--at", "+1.5", "--gone", "60", "x.pcap"});
    ASSERT_EQ(map.outcome, Options::Outcome::run) << map.error;
    EXPECT_EQ(map.command, Command::map);
    EXPECT_EQ(map.analyse.parts, unsigned{CORVEX_ANALYSIS_MAP});
    EXPECT_EQ(map.analyse.format, AnalyseOptions::Format::dot);
    EXPECT_TRUE(map.analyse.analysis.map_at_set);
    // The plus sign makes the time relative: +1.5 gives this flag and 1500000 microseconds.
    EXPECT_TRUE(map.analyse.analysis.map_at_relative);
    EXPECT_EQ(map.analyse.analysis.map_at_us, 1500000);
    EXPECT_EQ(map.analyse.analysis.gone_after_us, 60000000U);
    EXPECT_EQ(map.input, "x.pcap");
    const Options talks = parse({"conversations", "-j", "--timeout", "0.25", "-i", "eth0"});
    ASSERT_EQ(talks.outcome, Options::Outcome::run) << talks.error;
    EXPECT_EQ(talks.command, Command::conversations);
    EXPECT_EQ(talks.analyse.format, AnalyseOptions::Format::json);
    EXPECT_EQ(talks.analyse.analysis.timeout_us, 250000U);
    EXPECT_EQ(talks.interface, "eth0");
    EXPECT_EQ(parse({"steering", "--help"}).outcome, Options::Outcome::help);
    const Options page = parse({"report", "-o", "page.html", "--timeout", "2", "x.pcap"});
    ASSERT_EQ(page.outcome, Options::Outcome::run) << page.error;
    EXPECT_EQ(page.command, Command::report);
    // No word here chooses html; the report command brings it.
    EXPECT_EQ(page.analyse.format, AnalyseOptions::Format::html);
    EXPECT_EQ(page.analyse.output, "page.html");
    EXPECT_EQ(page.analyse.analysis.timeout_us, 2000000U);
}

// Several rows sit just past a bound: 0x100 does not fit in a byte, 0x10000 not in 16 bits, 10 and
// 1501 are one off the plain frame sizes, and 9001 is one off the jumbo ones. Others, such as 2x
// and 1k, begin with a number and must be refused for what follows it.
TEST(Options, MistakesAreNamed) {
    const struct {
        std::vector<std::string> words;
        // A part of the expected error, so a row may stop in the middle of the sentence. A bad
        // value given with -c is reported under the long name, --count.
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
        {{"build", "a.jsonl", "b.jsonl"}, "build reads one input"},
        {{"build", "--tlv", "1"},
         "--tlv is not an option of corvex build; see corvex build --help"},
        {{"--output=x", "a.pcap"}, "--output is not an option of corvex; see corvex --help"},
        {{"report", "--json", "a.pcap"}, "--json is not an option of corvex report"},
        {{"report", "-i", "eth0"}, "-i is not an option of corvex report"},
        {{"report", "a.pcap", "b.pcap"}, "one capture file"},
        {{"--type", "CMDU_NO_SUCH", "a.pcap"}, "--type CMDU_NO_SUCH: not a message type"},
        {{"--type", "0x10000", "a.pcap"}, "--type 0x10000: not a message type"},
        {{"--mac", "02:aa:bb", "a.pcap"}, "--mac 02:aa:bb: not a MAC address"},
        {{"-c", "0", "a.pcap"}, "--count 0: not a count"},
        {{"-c", "-1", "a.pcap"}, "--count -1: not a count"},
        {{"-c", "2x", "a.pcap"}, "--count 2x: not a count"},
        {{"--max-pending", "0", "a.pcap"}, "--max-pending 0: not a positive whole number"},
        {{"--max-pending", "-3", "a.pcap"}, "--max-pending -3: not a positive whole number"},
        {{"--max-pending-bytes", "1k", "a.pcap"}, "--max-pending-bytes 1k: not a positive"},
        {{"--pending-timeout", "soon", "a.pcap"}, "--pending-timeout soon: not seconds"},
        {{"--pending-timeout", "-1", "a.pcap"}, "--pending-timeout -1: not seconds"},
        {{"steering", "--dot", "a.pcap"}, "--dot draws the map"},
        {{"conversations", "--svg", "m.svg", "a.pcap"}, "--svg draws the map"},
        {{"map", "--timeout", "0", "a.pcap"}, "--timeout 0: not a number of seconds"},
        {{"map", "--at", "yesterday", "a.pcap"}, "--at yesterday: not a time like"},
        {{"map", "--tlv", "1", "a.pcap"}, "--tlv is not an option of corvex map"},
        {{"map"}, "one capture file"},
    };
    for (const auto &c : cases) {
        const Options o = parse(c.words);
        EXPECT_EQ(o.outcome, Options::Outcome::wrong) << c.said;
        EXPECT_NE(o.error.find(c.said), std::string::npos) << o.error;
    }
}

}  // namespace
}  // namespace corvex::tool
