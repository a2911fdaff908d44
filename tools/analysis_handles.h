// Owners of what the analysis's C interface hands the tool: the analysis itself and the
// texts it writes, each given back to the library that made it.
#pragma once

#include <memory>

#include "corvex/analysis.h"
#include "corvex/json.h"

namespace corvex::tool {

struct AnalysisFree {
    void operator()(corvex_analysis *a) const { corvex_analysis_free(a); }
};
using AnalysisHandle = std::unique_ptr<corvex_analysis, AnalysisFree>;

struct Text {
    char *text;
    explicit Text(char *t) : text(t) {}
    ~Text() { corvex_json_free(text); }
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;
};

}  // namespace corvex::tool
