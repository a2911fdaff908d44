// Long lists in the text: their first and last entries, and how many were left out.
#include <gtest/gtest.h>

#include "captures.h"
#include "elision.h"

namespace corvex::tool::testing {
namespace {

// "key: N entries" and its entries, each of `lines` lines, at `indent`.
std::string list(const std::string &key, size_t entries, size_t indent, size_t lines = 1) {
    // The dashes stand two columns in from the header and an entry's further lines four, under its
    // key: with indent 6 that is columns 8 and 10.
    const std::string pad(indent, ' ');
    std::string out = pad + key + ": " + std::to_string(entries) + " entries\n";
    for (size_t i = 0; i < entries; ++i) {
        out += pad + "  - " + key + "_a: " + std::to_string(i) + "\n";
        // The dashed line is the first of `lines`, so the default of 1 adds nothing here.
        for (size_t l = 1; l < lines; ++l) {
            out += pad + "    " + key + "_b: " + std::to_string(i) + "\n";
        }
    }
    return out;
}

std::string elided(const std::string &text) {
    std::string out;
    append_elided(out, text);
    return out;
}

// Five entries stay at each end, so 13 lose 13 - 10 = 3, numbers 5 to 7, while the header keeps
// the full count. The lines around the list must come through untouched.
TEST(Elision, ALongListKeepsItsEndsAndSaysHowManyWereLeftOut) {
    std::string wanted = "      macs: 13 entries\n";
    for (int i : {0, 1, 2, 3, 4}) wanted += "        - macs_a: " + std::to_string(i) + "\n";
    wanted += "        ... 3 entries left out (--all shows them)\n";
    for (int i : {8, 9, 10, 11, 12}) wanted += "        - macs_a: " + std::to_string(i) + "\n";
    EXPECT_EQ(elided("      id: 1\n" + list("macs", 13, 6) + "      after: 2\n"),
              "      id: 1\n" + wanted + "      after: 2\n");
}

// The limit counts entries, not lines: a list right at it stays whole even with two lines an
// entry. A quoted value that holds "40 entries" is no header, and a header with 0 entries has
// nothing to cut.
TEST(Elision, ShortListsAndOtherLinesStayAsTheyAre) {
    for (const std::string &text : {
             list("macs", kLongestListShownWhole, 6, 2),
             list("macs", 0, 6),
             std::string("      ssid: \"x: 40 entries\"\n"),
             std::string("      raw: 0011\n      error: \"cut: 90 entries\"\n"),
         }) {
        EXPECT_EQ(elided(text), text);
    }
}

TEST(Elision, EntriesOfSeveralLinesAndNestedListsAreElidedWhole) {
    // 20 radios of 3 lines and a list of 14 each: every entry shown keeps all its lines,
    // and the lists inside them are elided in turn.
    std::string radio_list = "      radios: 20 entries\n";
    for (int i = 0; i < 20; ++i) {
        radio_list += "        - id: " + std::to_string(i) + "\n";
        radio_list += "          power: 7\n";
        radio_list += list("bss", 14, 10);
    }
    const std::string out = elided(radio_list);
    EXPECT_NE(out.find("        ... 10 entries left out (--all shows them)\n"), std::string::npos);
    // Twelve blanks pick out the inner lists' markers, since the radios' own has eight. Each of
    // the 10 radios shown leaves out 14 - 10 = 4 entries.
    size_t inner = 0;
    for (size_t at = 0;
         (at = out.find("            ... 4 entries left out", at)) != std::string::npos; ++at) {
        ++inner;
    }
    EXPECT_EQ(inner, 10U) << "each radio shown elides its own list\n" << out;
    EXPECT_NE(out.find("        - id: 4\n          power: 7\n          bss: 14 entries\n"),
              std::string::npos);
    // Radios 5 to 14 are gone, so these two check both edges of the gap.
    EXPECT_EQ(out.find("        - id: 5\n"), std::string::npos);
    EXPECT_NE(out.find("        - id: 15\n"), std::string::npos);
}

TEST(Elision, TheToolShowsLongListsWholeOnlyWithAll) {
    // The length 0x0060 is 96: 6 bytes for the first address and 15 x 6 for the neighbours.
    std::string neighbours = "06 0060 02aabbccdd10";  // 15 neighbours
    for (int i = 0; i < 15; ++i) {
        char mac[16];
        std::snprintf(mac, sizeof mac, " 3c2eff0000%02x", i);
        neighbours += mac;
    }
    const Bytes capture = pcap({frame(1, 1, 0, true, neighbours + "000000")});
    const ToolRun elided_run = inspect(capture);
    EXPECT_NE(elided_run.out.find("        ... 5 entries left out (--all shows them)\n"),
              std::string::npos)
        << elided_run.out;
    // Entries 5 to 9 of the 15 are left out, so the address ending in 07 tells the two runs apart.
    EXPECT_EQ(elided_run.out.find("3c:2e:ff:00:00:07"), std::string::npos);
    InspectOptions all;
    all.style.whole_lists = true;
    const ToolRun whole = inspect(capture, all);
    EXPECT_EQ(whole.out.find("left out"), std::string::npos);
    EXPECT_NE(whole.out.find("3c:2e:ff:00:00:07"), std::string::npos);
}

}  // namespace
}  // namespace corvex::tool::testing
