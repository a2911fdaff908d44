#include "analyse_options.h"

#include <getopt.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formatting.h"

namespace corvex::tool {

const char *const kAnalyseUsage =
    "       corvex conversations|map|steering [OPTIONS] CAPTURE|-i IFACE\n"
    "                                     what the messages say together: who answered whom\n"
    "                                     and how fast, the mesh map, the steered stations\n"
    "       corvex report [OPTIONS] -o OUT.html CAPTURE\n"
    "                                     all of it, with every message, as one HTML page\n";

namespace {

constexpr struct {
    const char *name;
    unsigned parts;
} kCommands[] = {
    {"conversations", CORVEX_ANALYSIS_CONVERSATIONS},
    {"map", CORVEX_ANALYSIS_MAP},
    {"steering", CORVEX_ANALYSIS_STEERING},
    {"report", CORVEX_ANALYSIS_ALL},
};

// A positive number of seconds, to the microsecond.
bool parse_seconds(const char *text, uint64_t &micros) {
    char *end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds > 0) || seconds > 1e9) return false;
    micros = static_cast<uint64_t>(std::llround(seconds * 1e6));
    return micros != 0;
}

AnalyseCommand wrong(std::string why) {
    AnalyseCommand c;
    c.error = std::move(why);
    return c;
}

}  // namespace

unsigned analysis_command(const char *name) {
    for (const auto &command : kCommands) {
        if (std::strcmp(name, command.name) == 0) return command.parts;
    }
    return 0;
}

AnalyseCommand parse_analyse(int argc, char **argv) {
    static const option kLong[] = {{"interface", required_argument, nullptr, 'i'},
                                   {"json", no_argument, nullptr, 'j'},
                                   {"dot", no_argument, nullptr, 'd'},
                                   {"svg", required_argument, nullptr, 'S'},
                                   {"timeout", required_argument, nullptr, 'T'},
                                   {"at", required_argument, nullptr, 'a'},
                                   {"gone", required_argument, nullptr, 'g'},
                                   {"output", required_argument, nullptr, 'o'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {nullptr, 0, nullptr, 0}};
    AnalyseCommand c;
    const std::string command = argv[0];
    c.options.parts = analysis_command(argv[0]);
    const bool report = command == "report";
    if (report) c.options.format = AnalyseOptions::Format::html;
    optind = 0;
    opterr = 0;
    int opt;
    while ((opt = getopt_long(argc, argv, ":i:jo:h", kLong, nullptr)) != -1) {
        switch (opt) {
            case 'i':
                if (report) return wrong("a report reads a capture file, not a live capture");
                c.interface = optarg;
                break;
            case 'j':
                if (report) return wrong("a report is a page: --json is for the other commands");
                c.options.format = AnalyseOptions::Format::json;
                break;
            case 'o':
                if (!report) return wrong("-o names the page of corvex report");
                c.options.output = optarg;
                break;
            case 'd':
                if (command != "map") return wrong("--dot draws the map: corvex map --dot");
                c.options.format = AnalyseOptions::Format::dot;
                break;
            case 'S':
                if (command != "map") return wrong("--svg draws the map: corvex map --svg FILE");
                c.options.svg = optarg;
                break;
            case 'T':
                if (!parse_seconds(optarg, c.options.analysis.timeout_us)) {
                    return wrong(std::string("--timeout ") + optarg + ": not a number of seconds");
                }
                break;
            case 'g':
                if (!parse_seconds(optarg, c.options.analysis.gone_after_us)) {
                    return wrong(std::string("--gone ") + optarg + ": not a number of seconds");
                }
                break;
            case 'a': {
                int64_t seconds = 0;
                uint32_t microseconds = 0;
                uint64_t after = 0;
                if (optarg[0] == '+' && parse_seconds(optarg + 1, after)) {
                    c.options.analysis.map_at_us = static_cast<int64_t>(after);
                    c.options.analysis.map_at_relative = true;
                } else if (parse_iso_time(optarg, seconds, microseconds)) {
                    c.options.analysis.map_at_us = seconds * 1000000 + microseconds;
                } else {
                    return wrong(std::string("--at ") + optarg +
                                 ": not a time like 2024-01-31T12:00:00.000000Z or +SECONDS");
                }
                c.options.analysis.map_at_set = true;
                break;
            }
            case 'h':
                c.help = true;
                return c;
            case ':':
                return wrong(std::string("option ") + argv[optind - 1] + " needs a value");
            default:
                return wrong("unknown option " + std::string(argv[optind - 1]) +
                             "; see corvex --help");
        }
    }
    const int operands = argc - optind;
    if (!c.interface.empty()) {
        if (operands != 0) return wrong("a live capture takes no file");
        return c;
    }
    if (operands != 1) {
        return wrong("one capture file, or - for standard input; see corvex --help");
    }
    c.input = argv[optind];
    return c;
}

}  // namespace corvex::tool
