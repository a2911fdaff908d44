// The tool's whole path from a capture to its report: reading, frames, reassembly
// (unfinished and discarded messages included), verdicts and output. The tool and the
// capture fuzzer both run it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "capture.h"
#include "corvex/capture.h"
#include "filter.h"
#include "inspection.h"
#include "output.h"

namespace corvex::tool {

struct InspectOptions {
    ReportStyle style;
    MessageFilter filter;
    uint64_t most_shown = 0;          // stop after showing this many messages; 0 for all
    bool flush_each_message = false;  // live captures show each message as it comes
    // What the pipeline holds of unfinished messages; 0 for its defaults, and no bound by age
    // but in live captures, whose times are the clock's.
    corvex_capture_limits limits{};
    Memory memory = memory_from_environment();  // what the tool may remember
};

// Exit statuses, as the tool documents them.
inline constexpr int kAllClean = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUnreadable = 2;

// Reports the messages of `capture` to `out` and a reading or writing error, named after
// `input`, to `err`. Returns kAllClean, kSomeFailed (a shown message is not clean) or
// kUnreadable (the capture broke off, everything before the break reported first; or the
// report could not be written).
int inspect_capture(Capture &capture, const InspectOptions &options, const std::string &input,
                    std::FILE *out, std::FILE *err);

}  // namespace corvex::tool
