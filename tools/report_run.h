// `corvex report`: a capture as one self-contained HTML page: the analysis (mesh map,
// conversations, steering, metrics) and every message's fields and verdicts, from one pass.
#pragma once

#include <cstdio>
#include <string>

#include "analyse_options.h"
#include "capture.h"

namespace corvex::tool {

// Reads `capture` to its end and writes the page to options.output. Returns 0, 1 (a message
// failed its verdicts, a request went unanswered or the map met a contradiction) or 2 (the
// capture broke off, or the page could not be written).
int report_capture(Capture &capture, const AnalyseOptions &options, const std::string &input,
                   std::FILE *err);

}  // namespace corvex::tool
