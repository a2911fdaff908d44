#include "output.h"

#include "reports.h"

namespace corvex::tool {

namespace {
constexpr size_t kBlock = 1 << 16;
}

void Sink::message_done() {
    if (flush_each_ || text_.size() >= kBlock) flush();
}

void Sink::flush() {
    if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), file_);
    text_.clear();
    if (flush_each_) std::fflush(file_);
}

std::unique_ptr<Report> make_report(const ReportStyle &style, Sink &sink) {
    if (style.summary) return make_summary_report(sink, style.json);
    if (style.json) return make_json_report(sink);
    return make_text_report(sink);
}

}  // namespace corvex::tool
