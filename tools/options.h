// The command line: `corvex [OPTIONS] CAPTURE`, `corvex -i IFACE` and `corvex build`.
#pragma once

#include <cstddef>
#include <string>

#include "analyse_options.h"
#include "inspect_run.h"

namespace corvex::tool {

struct BuildOptions {
    std::string input = "-";   // JSON Lines, "-" for standard input
    std::string output = "-";  // "-" for standard output
    bool hex = false;          // one line of hexadecimal digits per frame instead of a pcap
    size_t frame_size = 0;     // the largest 1905.1 frame; 0 for 1500
    bool jumbo = false;        // frames above 1500 bytes asked for
};

// A 1905.1 frame fills an Ethernet payload: 1500 bytes, or a jumbo frame's 9000 on links
// that carry them.
inline constexpr size_t kLargestFrameSize = 1500;
inline constexpr size_t kJumboFrameSize = 9000;

struct Options {
    enum class Command { inspect, build, analyse, help, version, wrong } command = Command::inspect;
    InspectOptions inspect;
    AnalyseOptions analyse;
    std::string input;      // a capture file, "-" for standard input
    std::string interface;  // a live capture instead
    BuildOptions build;
    std::string error;  // with Command::wrong: what is wrong, in one line
};

Options parse_options(int argc, char **argv);

extern const char *const kUsage;
extern const char *const kVersion;

}  // namespace corvex::tool
