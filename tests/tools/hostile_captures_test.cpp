// The tool's whole path on captures that are cut, unfinished, repeated, wrapped in other
// link layers or not captures at all: what it shows, what it says, how it exits. Run under
// the sanitizers like every test, this is where reading past a buffer would show.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "captures.h"

namespace corvex::tool::testing {
namespace {

// A TLV is a type byte, two length bytes and the value, so this one, type 0 and length 0, is three
// zero bytes, the same as the zeros that pad a short frame.
const std::string kEnd = "000000";
const std::string kAlMac = "01 0006 02aabbccdd01";
const std::string kProfile2 = "b3 0001 02";
const std::string kQuery = kProfile2 + kEnd;  // a clean profile-2 topology query

// Every line of JSON output parses, and there is one per message.
void expect_json_lines(const std::string &out, size_t messages, const std::string &what) {
    size_t lines = 0;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << what << ": the last line is not ended";
        // With exceptions off, text that does not parse comes back as a discarded value, which is
        // no object, so a bad line fails the check below and is printed there.
        const auto parsed = nlohmann::json::parse(out.substr(at, end - at), nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << what << ": " << out.substr(at, end - at);
        ++lines;
        at = end + 1;
    }
    EXPECT_EQ(lines, messages) << what;
}

size_t occurrences(const std::string &text, const std::string &word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(HostileCaptures, ACutFileShowsEveryGoodPacketThenTheError) {
    const std::vector<Bytes> frames = {frame(2, 1, 0, true, kQuery), frame(2, 2, 0, true, kQuery),
                                       frame(2, 3, 0, true, kQuery)};
    const Bytes whole = pcap(frames);
    // Offsets at which a cut leaves a finished file: after the 24-byte file header, then after
    // each record of 16 header bytes and its frame. The frames are padded to 60, so these are 24,
    // 100, 176 and 252.
    std::vector<size_t> boundaries = {24};
    for (const Bytes &f : frames) boundaries.push_back(boundaries.back() + 16 + f.size());
    for (size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        // The last boundary at or below `size` has the number of complete records as its index: 99
        // gives 0, 100 gives 1. Below 24 there is no such boundary and the result wraps round to a
        // huge value, so each use of it is guarded by size >= 24.
        const size_t whole_records =
            std::upper_bound(boundaries.begin(), boundaries.end(), size) - boundaries.begin() - 1;
        const bool at_boundary = size >= 24 && boundaries[whole_records] == size;
        const std::string what = "cut at byte " + std::to_string(size);

        const ToolRun text = inspect(cut);
        // A file that ends between two records cannot be told from a finished one, so it is clean
        // with nothing on the error stream; any other cut is unreadable, yet the packets before it
        // are still shown.
        EXPECT_EQ(text.status, at_boundary ? kAllClean : kUnreadable) << what;
        EXPECT_EQ(occurrences(text.out, "  clean\n"), size >= 24 ? whole_records : 0) << what;
        EXPECT_EQ(text.err.empty(), at_boundary) << what << ": " << text.err;

        const ToolRun json = inspect(cut, json_options());
        EXPECT_EQ(json.status, text.status) << what;
        expect_json_lines(json.out, size >= 24 ? whole_records : 0, what);
    }
}

// A file that cannot be opened gives no bytes, and an empty capture is kUnreadable, so a lost
// regression fails its case, which wants kSomeFailed.
Bytes regression(const char *name) {
    std::ifstream file(std::filesystem::path(CORVEX_CAPTURE_REGRESSIONS) / name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), {});
}

// `status` holds for both the text and the JSON run, `shown` for the text alone; left empty, it
// asks nothing of the text.
struct Case {
    const char *what;
    Bytes capture;
    int status;
    std::vector<std::string> shown;  // in the text output, in this order
};

std::vector<Case> cases() {
    // Three fragments of one message, same sender, type and mid 7, with only the third flagged
    // last, so the cases can reorder them or leave the message open.
    const Bytes f0 = frame(3, 7, 0, false, kAlMac);
    const Bytes f1 = frame(3, 7, 1, false, "01 0006 02aabbccdd02");
    const Bytes f2 = frame(3, 7, 2, true, "01 0006 02aabbccdd03" + kEnd);
    std::string many;
    for (int i = 0; i < 300; ++i) many += kProfile2;
    const Bytes tagged = frame(2, 1, 0, true, kQuery, "8100 0064 8100 00c8");
    // The cooked headers take the place of the Ethernet one. Version 1 ends with the protocol, so
    // 893a can stay in front of the message; version 2 begins with it, so that case writes it
    // first and drops these four digits with substr(4).
    const std::string cooked_cmdu = "893a 00 00 0002 0001 00 80" + kQuery;
    // frame() pads to 60 bytes, and the counts wanted after End of message leave that padding out:
    // kAlMac there is 3 + 6 = 9 bytes, though zeros follow it. Where a message must lack its end
    // or stop inside a TLV, unpadded() is used, because the zeros would read as kEnd or as more of
    // the value.
    return {
        {"the reproducer: a first fragment whose last never comes",
         regression("topology-query-fragment-without-tlvs.pcap"),
         kSomeFailed,
         {"FAILED", "CMDU_TYPE_TOPOLOGY_QUERY (0x0002)  mid 7  fragments 0 (packet 1)",
          "note: the fragment flagged last never came",
          "note: still waiting for fragments when the capture ended"}},
        {"fragments out of order",
         pcap({f2, f0, f1}),
         kSomeFailed,
         {"packet 1", "fragments 0 (packet 2), 1 (packet 3), 2 (packet 1)",
          "TLV_TYPE_AL_MAC_ADDRESS_TYPE (0x01)  length 6  re-encodes to the same bytes"}},
        {"a repeated fragment",
         regression("repeated-fragment.pcap"),
         kSomeFailed,
         {"fragments 0 (packet 1), 1 (packet 3)", "note: fragment 0 came again in packet 2"}},
        {"a fragment missing",
         regression("missing-fragment.pcap"),
         kSomeFailed,
         {"FAILED", "fragments 0 (packet 1), 2 (packet 2)", "note: fragment 1 never came"}},
        {"a partial message given up for a new one",
         pcap({f0, frame(3, 7, 0, true, kEnd)}),
         kSomeFailed,
         {"note: given up: a new first fragment came with the same sender, type and mid",
          "packet 2"}},
        {"pcapng",
         pcapng({frame(2, 1, 0, true, kQuery)}),
         kAllClean,
         {"packet 1  1970-01-01 00:00:01.000000  02:aa:bb:cc:dd:11 > 02:cc:dd:ee:ff:01  clean"}},
        {"Linux cooked v1",
         pcap({hex("0002 0001 0006" + kAgent + "0000" + cooked_cmdu)}, 113),
         kAllClean,
         {"02:aa:bb:cc:dd:11 > (multicast)  clean"}},
        {"Linux cooked v2",
         pcap({hex("893a 0000 00000002 0001 04 06" + kAgent + "0000" + cooked_cmdu.substr(4))},
              276),
         kAllClean,
         {"02:aa:bb:cc:dd:11 > (sent by us)  clean"}},
        {"two VLAN tags", pcap({tagged}), kAllClean, {"vlan 100.200  clean"}},
        {"more than 255 TLVs",
         pcap({frame(2, 1, 0, true, many + kEnd)}),
         kSomeFailed,
         {"profile 1: not kept: 300 TLVs, more than a message can list (255)"}},
        {"no End of message",
         pcap({unpadded(2, 1, kProfile2)}),
         kSomeFailed,
         {"note: the sender did not close the message with End of message"}},
        {"End of message with a length",
         pcap({frame(2, 1, 0, true, kProfile2 + "00 0002 aabb")}),
         kSomeFailed,
         {"FAILED", "note: packet 1: End of message declares a length of 2, not 0",
          "note: packet 1: 2 bytes follow End of message (0 TLVs); a receiver ignores them"}},
        {"a TLV after End of message",
         pcap({frame(2, 1, 0, true, kProfile2 + kEnd + kAlMac)}),
         kSomeFailed,
         {"FAILED",
          "note: packet 1: 9 bytes follow End of message (1 TLV); a receiver ignores "
          "them"}},
        {"End of message then bytes that are no TLV",
         pcap({frame(2, 1, 0, true, kQuery + "00 05")}),
         kSomeFailed,
         {"note: packet 1: 2 bytes follow End of message (0 TLVs); a receiver ignores them"}},
        {"a last TLV cut by the sender",
         pcap({unpadded(2, 1, kProfile2 + "b3 0040 02")}),
         kSomeFailed,
         {"note: packet 1 ends inside a TLV: its last"}},
        {"a packet cut by the snaplen",
         regression("cut-by-snaplen.pcap"),
         kSomeFailed,
         {"note: packet 1 was cut by the capture: 27 of 60 bytes kept"}},
        {"a TLV the codec does not know",
         pcap({frame(2, 1, 0, true, kProfile2 + "de 0001 05" + kEnd)}),
         kSomeFailed,
         {"unknown 0xDE  length 1  does not decode: unknown TLV type 0xde"}},
        {"a message type no set knows",
         pcap({frame(0x13, 1, 0, true, kEnd)}),
         kSomeFailed,
         {"unknown 0x0013  mid 1",
          "profiles 1 and 2: not kept: 0x0013 is not a Multi-AP message type"}},
        {"a named message type without rules",
         pcap({frame(0x8030, 1, 0, true, kEnd)}),
         kAllClean,
         {"clean\n  CMDU_1905_ENCAP_EAPOL (0x8030)  mid 1", "rules: none for this message type"}},
        {"a base message that breaks its 1905.1 rules",
         pcap({frame(4, 1, 0, true, kEnd)}),
         kSomeFailed,
         {"FAILED\n  CMDU_TYPE_VENDOR_SPECIFIC (0x0004)  mid 1",
          "1905.1: not kept: 0x0B TLV_TYPE_VENDOR_SPECIFIC wanted once, seen 0 times"}},
        {"a base message that keeps them",
         pcap({frame(4, 1, 0, true, "0b 0003 00904c" + kEnd)}),
         kAllClean,
         {"1905.1: kept", "TLV_TYPE_VENDOR_SPECIFIC (0x0B)  length 3  re-encodes"}},
        {"no 1905.1 frames at all",
         pcap({hex("ffffffffffff 020000000099 0800 4500")}),
         kAllClean,
         {}},
        {"a link type the tool does not read",
         pcap({frame(2, 1, 0, true, kQuery)}, 105),
         kUnreadable,
         {}},
        {"an empty file", {}, kUnreadable, {}},
        {"not a capture", hex("3c21444f43545950452068746d6c3e0a"), kUnreadable, {}},
    };
}

TEST(HostileCaptures, EachIsShownAndExitsAsDocumented) {
    for (const Case &c : cases()) {
        const ToolRun run = inspect(c.capture);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
        // `at` moves past each hit, so the texts must come in the order listed; one that is
        // missing leaves it where it was, and the rest are still looked for.
        size_t at = 0;
        for (const std::string &expected : c.shown) {
            const size_t found = run.out.find(expected, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": wanted \"" << expected << "\" in\n"
                                                << run.out;
            if (found != std::string::npos) at = found + expected.size();
        }
        if (c.status == kUnreadable) {
            EXPECT_NE(run.err, "") << c.what;
        }

        const ToolRun json = inspect(c.capture, json_options());
        EXPECT_EQ(json.status, c.status) << c.what;
        // JSON must have as many lines as the text has messages. A message in the text opens with
        // a line starting "packet ", so the newline before it is part of the search, which keeps
        // out notes such as "note: packet 1 ends"; the very first line has no newline before it
        // and is counted by the rfind at 0.
        expect_json_lines(
            json.out,
            occurrences(run.out, "\npacket ") + (run.out.rfind("packet ", 0) == 0 ? 1 : 0), c.what);
    }
}

// Every input that ever crashed the tool's path is kept and replayed.
TEST(HostileCaptures, TheRegressionsReplay) {
    const std::filesystem::path dir = CORVEX_CAPTURE_REGRESSIONS;
    size_t replayed = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const Bytes capture((std::istreambuf_iterator<char>(file)), {});
        for (const InspectOptions &o : {InspectOptions{}, json_options()}) {
            const ToolRun run = inspect(capture, o);
            // No exact status is wanted of these files: inspect() has to come back and replace the
            // -1 that ToolRun starts with. A crash would end the whole test program.
            EXPECT_NE(run.status, -1) << entry.path();
        }
        ++replayed;
    }
    EXPECT_NE(replayed, 0U) << "the regressions are in " << dir;
}

TEST(HostileCaptures, ADirectoryOrAMissingFileIsRefusedInWords) {
    std::string error;
    EXPECT_EQ(Capture::open_file(CORVEX_CAPTURE_REGRESSIONS, error), nullptr);
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(Capture::open_file("/nonexistent/capture.pcap", error), nullptr);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// The library's own diagnostics go to the process's standard error and output; the tool
// gathers its words through the JSON library instead, so nothing may appear there.
TEST(HostileCaptures, NothingTheLibraryPrintsReachesTheOutput) {
    // Text already waiting in the stdio buffers has to leave before the switch, or it would land
    // in the file and count as printed.
    std::fflush(stdout);
    std::fflush(stderr);
    char path[] = "/tmp/corvex-silence-XXXXXX";
    const int sink = mkstemp(path);
    ASSERT_GE(sink, 0);
    const int saved_out = dup(1);
    const int saved_err = dup(2);
    // Switching descriptors 1 and 2, not the FILE streams, also catches output written straight to
    // them. Both lead to one open file with one offset, so they do not overwrite each other.
    dup2(sink, 1);
    dup2(sink, 2);
    // No check is made until the descriptors are back, since a failure reported here would go into
    // the file. The tool's own words go to inspect()'s memory streams.
    for (const Case &c : cases()) {
        inspect(c.capture);
        inspect(c.capture, json_options());
        InspectOptions summary;
        summary.style.summary = true;
        inspect(c.capture, summary);
    }
    // Flushed while 1 and 2 still lead to the file; later, anything held in the buffers would
    // reach the real output and go unseen.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    // A fresh open reads from the start, while `sink` stands at the end of what was written.
    std::ifstream file(path);
    const std::string printed((std::istreambuf_iterator<char>(file)), {});
    close(sink);
    unlink(path);
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace corvex::tool::testing
