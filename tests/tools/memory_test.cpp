// What the tool remembers from one message to the next (the verdicts and views of TLVs that
// come again, the rules of each message shape, labels, the calendar, reused storage) only
// saves work: with its memory off, every capture of the repository reads exactly the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "captures.h"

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

}  // namespace
}  // namespace corvex::tool::testing
