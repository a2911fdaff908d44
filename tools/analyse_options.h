// The command lines of `corvex conversations|map|steering|report`, apart from the
// inspector's.
#pragma once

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

// The part of the analysis a command name reports, or 0 when it names none.
unsigned analysis_command(const char *name);

struct AnalyseCommand {
    AnalyseOptions options;
    std::string input;      // a capture file, "-" for standard input
    std::string interface;  // a live capture instead
    bool help = false;
    std::string error;  // what is wrong with the command line, when anything is
};

// Parses the arguments after the command name (argv[0] is the command).
AnalyseCommand parse_analyse(int argc, char **argv);

extern const char *const kAnalyseUsage;

}  // namespace corvex::tool
