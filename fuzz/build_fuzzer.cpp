// Feeds arbitrary lines to `corvex build` and checks the answers: a line it refuses is
// refused in words of bounded size; a line it takes becomes Ethernet frames that carry one
// 1905.1 message, which the tool's inspection shows as a JSON line that builds the very same
// frames again wherever its TLVs re-encode as they came.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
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

using Bytes = std::vector<uint8_t>;

void put32(Bytes &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The frames as a classic pcap, or nothing when a time does not fit one.
bool as_pcap(const std::vector<BuiltFrame> &frames, Bytes &out) {
    out.clear();
    put32(out, 0xA1B2C3D4);
    put32(out, 0x00040002);
    put32(out, 0);
    put32(out, 0);
    put32(out, 65535);
    put32(out, 1);
    for (const BuiltFrame &f : frames) {
        if (f.seconds < INT32_MIN || f.seconds > INT32_MAX) return false;
        put32(out, static_cast<uint32_t>(f.seconds));
        put32(out, f.microseconds);
        put32(out, static_cast<uint32_t>(f.bytes.size()));
        put32(out, static_cast<uint32_t>(f.bytes.size()));
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return true;
}

// The tool's JSON lines of a capture.
std::string inspected(const Bytes &capture) {
    std::string error;
    auto source = Capture::open_memory(capture, error);
    FUZZ_CHECK(source != nullptr);
    char *buffer = nullptr;
    size_t size = 0;
    std::FILE *out = open_memstream(&buffer, &size);
    static std::FILE *const nowhere = std::fopen("/dev/null", "w");
    InspectOptions json;
    json.style.json = true;
    inspect_capture(*source, json, "fuzz", out, nowhere);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void check_line(const std::string &line, size_t frame_size) {
    std::vector<BuiltFrame> frames;
    std::string error;
    if (!frames_of_line(line, frame_size, frames, error)) {
        FUZZ_CHECK(!error.empty() && error.size() <= 4096);
        FUZZ_CHECK(frames.empty());
        return;
    }
    FUZZ_CHECK(!frames.empty() && frames.size() <= 256);
    for (const BuiltFrame &f : frames) {
        FUZZ_CHECK(f.bytes.size() >= 60);
        FUZZ_CHECK(f.microseconds < 1000000);
    }
    Bytes capture;
    if (!as_pcap(frames, capture)) return;
    const std::string shown = inspected(capture);
    FUZZ_CHECK(!shown.empty() && shown.back() == '\n');
    const std::string first = shown.substr(0, shown.find('\n'));
    FUZZ_CHECK(first.size() + 1 == shown.size());  // one message
    const auto message = nlohmann::json::parse(first, nullptr, false);
    FUZZ_CHECK(message.is_object());
    for (const auto &tlv : message["tlvs"]) {
        const std::string verdict = tlv.value("verdict", "");
        if (verdict != "same" && verdict != "undecodable") return;
    }
    std::vector<BuiltFrame> again;
    FUZZ_CHECK(frames_of_line(first, frame_size, again, error));
    FUZZ_CHECK(again.size() == frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        FUZZ_CHECK(again[i].bytes == frames[i].bytes);
        FUZZ_CHECK(again[i].seconds == frames[i].seconds);
        FUZZ_CHECK(again[i].microseconds == frames[i].microseconds);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Small frames for inputs whose size is a multiple of 3, so that fragments are reached.
    const size_t frame_size = size % 3 == 0 ? 64 : 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        check_line(text.substr(at, end - at), frame_size);
        at = end + 1;
    }
    return 0;
}
