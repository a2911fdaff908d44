/*
 * Gathers report text in memory and hands it to a stdio stream in blocks, keeping the first error
 * so that later writes and flushes are skipped; it also picks the report for a style, where
 * summary comes before JSON.
 */
#include "output.h"

#include <cerrno>

#include "reports.h"

namespace corvex::tool {

namespace {
constexpr size_t kBlock = 1 << 16;
}

void Sink::message_done() {
    if (text_.size() >= kBlock || flush_each_) write();
    if (flush_each_) flush_file();
}

bool Sink::finish() {
    write();
    flush_file();
    return !failed();
}

void Sink::write() {
    if (!failed() && !text_.empty()) {
        errno = 0;
        if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    // Cleared after a failure too, so text does not pile up once the output is lost.
    text_.clear();
}

void Sink::flush_file() {
    if (failed()) return;
    errno = 0;
    // A write the stream buffered may have failed already: its error is only remembered.
    if (std::fflush(file_) != 0 || std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
}

std::unique_ptr<Report> make_report(const ReportStyle &style, Sink &sink) {
    if (style.summary) return make_summary_report(sink, style.json);
    if (style.json) return make_json_report(sink);
    return make_text_report(sink);
}

}  // namespace corvex::tool
