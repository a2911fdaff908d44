// The tool's whole path from a capture to its report: reading, frames, reassembly
// (unfinished and discarded messages included), verdicts and output. The tool and the
// capture fuzzer both run it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "capture.h"
#include "corvex/capture.h"
#include "inspection.h"
#include "output.h"

namespace corvex::tool {

struct InspectOptions {
    ReportStyle style;
    bool failed_only = false;         // only messages with a verdict other than clean
    std::optional<uint8_t> tlv;       // only messages that carry this TLV type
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

// Reports the messages of `capture` to `out` and a reading error, named after `input`, to
// `err`. Returns kAllClean, kSomeFailed (a shown message is not clean) or kUnreadable (the
// capture broke off; everything before the break is reported first).
int inspect_capture(Capture &capture, const InspectOptions &options, const std::string &input,
                    std::FILE *out, std::FILE *err);

}  // namespace corvex::tool
