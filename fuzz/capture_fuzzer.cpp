// Feeds arbitrary bytes to the tool's own path, as `corvex` runs it on a file: libpcap's
// reading (pcap and pcapng), frames, reassembly with its unfinished and discarded messages,
// the verdicts, and the text, JSON and summary reports. Checks the answers too:
// - the text and JSON reports show as many messages, as many of them clean;
// - `corvex --json | corvex build` takes back every clean message, and the frames it builds
//   show the same message again: header, TLVs with their fields and verdicts, profiles.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "build.h"
#include "capture.h"
#include "inspect_run.h"

using namespace corvex::tool;

namespace {

[[noreturn]] __attribute__((noinline)) void wrong_answer(const char *what, int line) {
    std::fprintf(stderr, "wrong answer at line %d: %s\n", line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : wrong_answer(#condition, __LINE__))

std::FILE *nowhere() {
    static std::FILE *const file = std::fopen("/dev/null", "w");
    return file;
}

// What the tool writes of a capture in the given style; false when it cannot open it.
bool report(std::span<const uint8_t> capture, const InspectOptions &options, std::string &out) {
    std::string error;
    const auto source = Capture::open_memory(capture, error);
    if (source == nullptr) return false;
    char *buffer = nullptr;
    size_t size = 0;
    std::FILE *file = open_memstream(&buffer, &size);
    inspect_capture(*source, options, "fuzz", file, nowhere());
    std::fclose(file);
    out.assign(buffer, size);
    std::free(buffer);
    return true;
}

size_t occurrences(const std::string &text, const std::string &word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

struct Heads {
    size_t messages = 0;
    size_t clean = 0;
};

// The head line of each message in the text report: "packet N  time  ...  clean".
Heads heads(const std::string &text) {
    Heads h;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        if (line.starts_with("packet ")) {
            ++h.messages;
            if (line.ends_with("  clean")) ++h.clean;
        }
        at = end + 1;
    }
    return h;
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> as_pcap(const std::vector<BuiltFrame> &frames) {
    std::vector<uint8_t> out;
    for (const uint32_t word : {0xA1B2C3D4U, 0x00040002U, 0U, 0U, 65535U, 1U}) put32(out, word);
    for (const BuiltFrame &f : frames) {
        put32(out, static_cast<uint32_t>(f.seconds));
        put32(out, f.microseconds);
        put32(out, static_cast<uint32_t>(f.bytes.size()));
        put32(out, static_cast<uint32_t>(f.bytes.size()));
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return out;
}

// A clean message's JSON line builds frames that show the same message again.
void check_rebuilt(const std::string &line, const nlohmann::json &shown) {
    std::vector<BuiltFrame> frames;
    std::string error;
    // In one frame, whatever frames it came in.
    FUZZ_CHECK(frames_of_line(line, SIZE_MAX, frames, error));
    FUZZ_CHECK(frames.size() == 1);
    if (frames[0].seconds < INT32_MIN || frames[0].seconds > INT32_MAX) return;
    std::string again;
    InspectOptions json;
    json.style.json = true;
    FUZZ_CHECK(report(as_pcap(frames), json, again));
    FUZZ_CHECK(!again.empty() && again.find('\n') + 1 == again.size());
    const auto rebuilt = nlohmann::json::parse(again, nullptr, false);
    FUZZ_CHECK(rebuilt.is_object());
    for (const char *key : {"message_version", "message_type", "mid", "relay", "tlvs", "profile_1",
                            "profile_2", "verdict", "time"}) {
        FUZZ_CHECK(rebuilt.value(key, nlohmann::json()) == shown.value(key, nlohmann::json()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::span<const uint8_t> capture(data, size);
    InspectOptions text;
    InspectOptions json;
    json.style.json = true;
    InspectOptions summary;
    summary.style.summary = true;
    std::string text_out;
    std::string json_out;
    std::string summary_out;
    if (!report(capture, text, text_out)) return 0;
    FUZZ_CHECK(report(capture, json, json_out));
    FUZZ_CHECK(report(capture, summary, summary_out));

    const Heads h = heads(text_out);
    FUZZ_CHECK(occurrences(json_out, "\n") == h.messages);
    FUZZ_CHECK(occurrences(json_out, "\"verdict\":\"clean\"") == h.clean);

    for (size_t at = 0; at < json_out.size();) {
        const size_t end = json_out.find('\n', at);
        FUZZ_CHECK(end != std::string::npos);
        const std::string line = json_out.substr(at, end - at);
        const auto shown = nlohmann::json::parse(line, nullptr, false);
        FUZZ_CHECK(shown.is_object());
        if (shown.value("verdict", "") == "clean") check_rebuilt(line, shown);
        at = end + 1;
    }
    return 0;
}
