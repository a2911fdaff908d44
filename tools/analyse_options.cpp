/*
 * Turns the time arguments of the analysis commands into microseconds, leaving the analysis
 * options untouched when the text is refused.
 */
#include "analyse_options.h"

#include <cmath>
#include <cstdlib>

#include "formatting.h"

namespace corvex::tool {

bool parse_seconds(const char *text, uint64_t &micros) {
    char *end = nullptr;
    const double seconds = std::strtod(text, &end);
    // Written as `!(seconds > 0)` so that NaN is refused too; the upper bound keeps the product
    // well inside 64 bits.
    if (end == text || *end != '\0' || !(seconds > 0) || seconds > 1e9) return false;
    micros = static_cast<uint64_t>(std::llround(seconds * 1e6));
    // 0.0000001 is positive but rounds to no microseconds.
    return micros != 0;
}

bool parse_map_time(const char *text, corvex_analysis_options &analysis) {
    int64_t seconds = 0;
    uint32_t microseconds = 0;
    uint64_t after = 0;
    if (text[0] == '+' && parse_seconds(text + 1, after)) {
        analysis.map_at_us = static_cast<int64_t>(after);
        analysis.map_at_relative = true;
    } else if (parse_iso_time(text, seconds, microseconds)) {
        analysis.map_at_us = seconds * 1000000 + microseconds;
        analysis.map_at_relative = false;
    } else {
        return false;
    }
    analysis.map_at_set = true;
    return true;
}

}  // namespace corvex::tool
