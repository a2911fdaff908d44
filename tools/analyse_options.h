// What `corvex conversations|map|steering|report` are asked for, apart from the inspector's
// options, and how their values read.
#pragma once

#include <cstdint>
#include <string>

#include "corvex/analysis.h"

namespace corvex::tool {

struct AnalyseOptions {
    unsigned parts = CORVEX_ANALYSIS_ALL;  // what the command reports
    enum class Format { text, json, dot, html } format = Format::text;
    std::string svg;           // the map drawn into this file by Graphviz, when given
    std::string output = "-";  // where `corvex report` writes its page, "-" for standard output
    corvex_analysis_options analysis{};
};

// A positive number of seconds, to the microsecond.
bool parse_seconds(const char *text, uint64_t &micros);
// The time the map is shown at: 2024-01-31T12:00:00.000000Z, or +SECONDS after the first
// message.
bool parse_map_time(const char *text, corvex_analysis_options &analysis);

}  // namespace corvex::tool
