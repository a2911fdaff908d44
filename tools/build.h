// `corvex build`: JSON Lines of messages, in the shape `corvex --json` prints, back into
// Ethernet frames through the codec, as a pcap or as hexadecimal lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"

namespace corvex::tool {

struct BuiltFrame {
    int64_t seconds = 0;
    uint32_t microseconds = 0;
    std::vector<uint8_t> bytes;  // a whole Ethernet frame
};

// The frames of one JSON line; on refusal false, with `error` naming the field.
bool frames_of_line(const std::string &line, size_t frame_size, std::vector<BuiltFrame> &frames,
                    std::string &error);

// Reads every line of `in` and writes the frames of each to `out`; refusals go to `err` as
// "NAME:LINE: why". Returns 0, 1 (a line was refused) or 2 (the output failed).
int build_capture(std::FILE *in, const std::string &input, const BuildOptions &options,
                  std::FILE *out, std::FILE *err);

}  // namespace corvex::tool
