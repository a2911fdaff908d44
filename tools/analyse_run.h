// `corvex conversations|map|steering`: the messages of a capture fed in order to the
// analysis of libcorvex-json, and its report.
#pragma once

#include <cstdio>
#include <string>

#include "analyse_options.h"
#include "capture.h"
#include "corvex/analysis.h"
#include "message.h"

namespace corvex::tool {

// The analysis's view of a message: the few lines that follow the message model.
corvex_analysis_message analysis_message(const Message &message);

// Reads `capture` to its end (or to an interrupt), reports to `out`; with `live`, says what
// happens as it happens. Returns 0, 1 (a request went unanswered or the map met a
// contradiction) or 2 (the capture broke off, or the SVG could not be drawn).
int analyse_capture(Capture &capture, const AnalyseOptions &options, const std::string &input,
                    bool live, std::FILE *out, std::FILE *err);

// Runs Graphviz's dot on `graph` into `path`; false with `error` saying why (dot not
// installed among them).
bool draw_svg(const std::string &graph, const std::string &path, std::string &error);

}  // namespace corvex::tool
