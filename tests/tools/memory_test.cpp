// What the tool remembers from one message to the next (the verdicts and views of TLVs that
// come again, the rules of each message shape, labels, the calendar, reused storage) only
// saves work: with its memory off, every capture of the repository reads exactly the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "captures.h"
#include "inspection.h"
#include "memo_payoff.h"

namespace corvex::tool::testing {
namespace {

Bytes file_bytes(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A classic pcap with its packets given `times` times over, so that every TLV and message
// shape comes again, and again after others.
Bytes repeated(const Bytes &capture, int times) {
    constexpr size_t kFileHeader = 24;
    constexpr size_t kRecordHeader = 16;
    Bytes out(capture.begin(), capture.begin() + kFileHeader);
    for (int i = 0; i < times; ++i) {
        for (size_t at = kFileHeader; at + kRecordHeader <= capture.size();) {
            const size_t size = capture[at + 8] | capture[at + 9] << 8 | capture[at + 10] << 16 |
                                size_t{capture[at + 11]} << 24;
            const size_t end = std::min(capture.size(), at + kRecordHeader + size);
            out.insert(out.end(), capture.begin() + static_cast<long>(at),
                       capture.begin() + static_cast<long>(end));
            at = end;
        }
    }
    return out;
}

std::vector<InspectOptions> every_view() {
    std::vector<InspectOptions> views;
    for (const bool json : {false, true}) {
        for (const bool summary : {false, true}) {
            for (const bool fields : {true, false}) {
                if (summary && !fields) continue;  // a summary shows no fields either way
                InspectOptions o;
                o.style.json = json;
                o.style.summary = summary;
                o.style.fields = fields;
                views.push_back(o);
            }
        }
    }
    return views;
}

void expect_the_same_without_memory(const Bytes &capture, const std::string &what) {
    for (InspectOptions view : every_view()) {
        SCOPED_TRACE(what + (view.style.json ? " json" : " text") +
                     (view.style.summary ? " summary" : "") + (view.style.fields ? "" : " -n"));
        view.memory = Memory::on;
        const ToolRun remembering = inspect(capture, view);
        view.memory = Memory::off;
        const ToolRun forgetting = inspect(capture, view);
        EXPECT_EQ(forgetting.status, remembering.status);
        EXPECT_EQ(forgetting.out, remembering.out);
        EXPECT_EQ(forgetting.err, remembering.err);
    }
}

TEST(Memory, ChangesNothingTheToolShowsOfAnyCapture) {
    const std::filesystem::path root = CORVEX_SOURCE_DIR;
    size_t captures = 0;
    for (const char *dir :
         {"examples/data", "tests/data", "fuzz/regressions/capture", "fuzz/corpus/capture"}) {
        for (const auto &entry : std::filesystem::directory_iterator(root / dir)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (extension == ".json" || extension == ".jsonl" || extension == ".py" ||
                extension == ".text" || extension == ".summary" || extension == ".tlv") {
                continue;
            }
            expect_the_same_without_memory(file_bytes(entry.path()), name);
            ++captures;
        }
    }
    EXPECT_GT(captures, 100U) << "the captures are under " << root;
}

// Repeats are what the memory is for: each TLV is shown from what was kept on its third
// sighting on, and its rules from the memo of its shape on its second.
TEST(Memory, ChangesNothingWhereEverythingComesAgain) {
    const std::filesystem::path bundled =
        std::filesystem::path(CORVEX_SOURCE_DIR) / "examples" / "data" / "onboarding.pcap";
    expect_the_same_without_memory(repeated(file_bytes(bundled), 4), "onboarding, four times");
}

// The TLVs of message `i` of a run whose shapes never repeat: its number in binary, an AL
// MAC address TLV for each 0 and a MAC address TLV for each 1, each naming the same address.
std::string spelled_tlvs(uint32_t i) {
    std::string tlvs;
    for (int bit = 0; bit < 12; ++bit)
        tlvs += (i >> bit & 1) != 0 ? "020006 02aa00000001" : "010006 02aa00000001";
    return tlvs;
}

// A memo that does not pay gives way and the one that does stays: where no message shape
// comes again but its TLVs do, the shapes' memo closes and the TLVs' memo stays open, and
// the tool shows it all, and the bundled exchange over and over after it, as it does
// without memory.
TEST(Memory, GivesWayWhereNothingComesAgainAndChangesNothing) {
    constexpr uint32_t kDistinct = 3 * MemoPayoff::kStretch;
    std::vector<Bytes> frames;
    Inspector inspector(true);
    for (uint32_t i = 0; i < kDistinct; ++i) {
        const std::string tlvs = spelled_tlvs(i) + "000000";
        char header[32];
        std::snprintf(header, sizeof header, "0000 0001 %04x 0080", i);
        const Bytes cmdu = hex(header + tlvs);
        Message m;
        m.bytes = std::span<const uint8_t>(cmdu);
        inspector.inspect(m);
        frames.push_back(frame(0x0001, static_cast<uint16_t>(i), 0, true, tlvs));
    }
    EXPECT_FALSE(inspector.remembers_shapes());
    EXPECT_TRUE(inspector.remembers_tlvs());

    const std::filesystem::path bundled =
        std::filesystem::path(CORVEX_SOURCE_DIR) / "examples" / "data" / "onboarding.pcap";
    Bytes capture = pcap(frames);
    const Bytes again = repeated(file_bytes(bundled), 40);
    capture.insert(capture.end(), again.begin() + 24, again.end());  // its file header left out
    expect_the_same_without_memory(capture, "distinct shapes, then one exchange over and over");
}

// A memo that gives way is tried again after a pause, twice as long after each try that
// fails; one that pays from then on stays open.
TEST(Memory, TriesAgainAfterPausesThatGrowWhileItDoesNotPay) {
    MemoPayoff payoff(16);  // a hit for each fill
    const auto stretch = [&](size_t hits, size_t fills) {
        bool gave_way = false;
        for (size_t m = 0; m < MemoPayoff::kStretch; ++m) {
            gave_way = payoff.next_message() || gave_way;
            if (m < hits) payoff.hit();
            if (m < fills) payoff.filled();
        }
        return gave_way;
    };
    const auto paused_for = [&] {
        size_t messages = 0;
        for (; !payoff.open(); ++messages) payoff.next_message();
        return messages;
    };
    EXPECT_FALSE(stretch(10, 10));
    EXPECT_TRUE(payoff.open());
    EXPECT_TRUE(stretch(9, 10));
    EXPECT_EQ(paused_for(), MemoPayoff::kFirstPause);
    EXPECT_TRUE(stretch(0, 10));
    EXPECT_EQ(paused_for(), 2 * MemoPayoff::kFirstPause);
    EXPECT_FALSE(stretch(20, 10));
    EXPECT_TRUE(stretch(0, 1));
    EXPECT_EQ(paused_for(), MemoPayoff::kFirstPause);
}

}  // namespace
}  // namespace corvex::tool::testing
