// Feeds arbitrary bytes to the tool's own path, as `corvex` runs it on a file: libpcap's
// reading (pcap and pcapng), frames, reassembly with its unfinished and discarded messages,
// the verdicts, and the text, JSON and summary reports.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "capture.h"
#include "inspect_run.h"

using namespace corvex::tool;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::FILE *const nowhere = std::fopen("/dev/null", "w");
    InspectOptions text;
    InspectOptions json;
    json.style.json = true;
    InspectOptions summary;
    summary.style.summary = true;
    for (const InspectOptions &options : {text, json, summary}) {
        std::string error;
        const auto capture = Capture::open_memory(std::span(data, size), error);
        if (capture == nullptr) return 0;
        inspect_capture(*capture, options, "fuzz", nowhere, nowhere);
    }
    return 0;
}
