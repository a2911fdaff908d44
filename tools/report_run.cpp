/*
 * Reads a capture once and feeds each message to two consumers: the analysis, and the inspector,
 * whose results become field lines and failure entries. When the capture ends, the pipeline is
 * drained before the analysis is closed, and the pieces are then assembled by hand into one JSON
 * object for the page. A read error still yields a page from what was read, and shows only in the
 * exit code and a message on `err`.
 */
#include "report_run.h"

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analyse_run.h"
#include "analysis_handles.h"
#include "corvex/json.h"
#include "formatting.h"
#include "inspect_run.h"
#include "inspection.h"
#include "json_text.h"
#include "message.h"
#include "names.h"
#include "report_fields.h"
#include "report_page.h"
#include "report_timeline.h"
#include "reports.h"

namespace corvex::tool {
namespace {

// Messages whose fields, and failures, the page holds: the analysis keeps as many in its
// log, so the page's lists line up with it; what lies beyond is counted and said.
constexpr size_t kKept = 100000;

// The failures of the messages, each reason written once and named by its index.
class Failures {
  public:
    // `ordinal` is the message's place in the capture, from 0. Failures past kKept are only
    // counted, and append() reports them as the difference of the two counters.
    void add(size_t ordinal, const Inspection &in) {
        ++failed_;
        if (kept_ == kKept) return;
        ++kept_;
        const Message &m = *in.message;
        // The bracket opened with the first entry is closed in append(), which works on a copy and
        // so leaves the list open.
        list_ += list_.empty() ? "[" : ",";
        list_ += "{\"message\":" + std::to_string(ordinal) +
                 ",\"packet\":" + std::to_string(m.first_packet) + ",\"time\":\"";
        append_time(list_, m.seconds, m.microseconds, true);
        list_ += "\",\"type\":" + std::to_string(m.type()) + ",\"name\":";
        const char *name = message_name(m.type());
        if (name != nullptr) {
            append_json_string(list_, name);
        } else {
            list_ += "null";
        }
        list_ += ",\"reasons\":[";
        bool first = true;
        for (const std::string &reason : in.failures()) {
            // The size is the index a new reason will get; a known one keeps its own. If the first
            // message fails for A and B and the next for B and C, their lists are [0,1] and [1,2].
            auto [it, fresh] = index_.try_emplace(reason, reasons_.size());
            if (fresh) reasons_.push_back(reason);
            if (!first) list_ += ',';
            first = false;
            list_ += std::to_string(it->second);
        }
        list_ += "]}";
    }

    // `messages` must count every message inspected, or the subtraction could wrap: 10 messages
    // with 3 failed give 7.
    void append(std::string &out, size_t messages) const {
        out += "{\"messages\":" + std::to_string(messages) +
               ",\"clean\":" + std::to_string(messages - failed_) +
               ",\"failed\":" + std::to_string(failed_) +
               ",\"failures_not_kept\":" + std::to_string(failed_ - kept_) + ",\"reasons\":[";
        for (size_t i = 0; i < reasons_.size(); ++i) {
            if (i != 0) out += ',';
            append_json_string(out, reasons_[i]);
        }
        out += "],\"failures\":";
        out += list_.empty() ? "[]" : list_ + "]";
        out += '}';
    }

    bool any() const { return failed_ != 0; }

  private:
    uint64_t failed_ = 0;
    size_t kept_ = 0;
    std::string list_;
    std::vector<std::string> reasons_;
    std::unordered_map<std::string, size_t> index_;
};

std::string_view base_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int report_capture(Capture &capture, const AnalyseOptions &options, const std::string &input,
                   std::FILE *err) {
    corvex_analysis_options settings = options.analysis;
    settings.kept = kKept;
    const AnalysisHandle analysis(corvex_analysis_new(&settings));
    if (analysis == nullptr) {
        std::fprintf(err, "corvex: out of memory\n");
        return kUnreadable;
    }
    Pipeline pipeline(corvex_capture_limits{});
    Inspector inspector(true, memory_from_environment());
    FieldBlocks fields;
    Failures failures;
    size_t messages = 0;
    std::string line;
    Message message;
    // `message` is one object filled anew each round, so its inspection is used up before the next
    // call to next().
    const auto take = [&](size_t ready) {
        for (; ready != 0 && pipeline.next(message); --ready) {
            const corvex_analysis_message m = analysis_message(message);
            corvex_analysis_add(analysis.get(), &m);
            const Inspection &inspection = inspector.inspect(message);
            if (!inspection.clean()) failures.add(messages, inspection);
            // Messages past the limit are still analysed and inspected; only their fields are left
            // out.
            if (messages < kKept) {
                line.clear();
                append_message_json(line, inspection);
                fields.add(line);
            }
            // Raised last, since the failures above take the count as the message's index from 0.
            ++messages;
        }
    };
    Packet packet;
    Capture::Read read;
    while ((read = capture.next(packet)) != Capture::Read::end && read != Capture::Read::error) {
        if (read == Capture::Read::idle) continue;  // only live captures fall quiet
        take(pipeline.add(packet.data, packet.original_size, packet.seconds, packet.microseconds,
                          packet.link_type));
    }
    take(pipeline.finish());
    corvex_analysis_finish(analysis.get());

    const Text report(corvex_analysis_json(analysis.get(), CORVEX_ANALYSIS_ALL));
    std::string blocks;
    // finish() hands over the text but leaves messages() and packed() as they were; both are read
    // further down.
    if (report.text == nullptr || !fields.finish(blocks)) {
        std::fprintf(err, "corvex: out of memory\n");
        return kUnreadable;
    }
    std::string data = "{\"capture\":";
    append_json_string(data, base_name(input));
    data += ",\"analysis\":";
    std::string_view analysed(report.text);
    while (!analysed.empty() && analysed.back() == '\n') analysed.remove_suffix(1);
    std::string timeline;
    const std::optional<std::string> rest = split_timeline(analysed, timeline);
    if (!rest) {
        std::fprintf(err, "corvex: the analysis gave a report the page cannot read\n");
        return kUnreadable;
    }
    data += *rest;
    data += ",\"timeline\":";
    data += timeline;
    data += ",\"inspection\":";
    failures.append(data, messages);
    // `per_block` lets a reader place a message: in packed form number 600 is entry 88 of block 2,
    // counting from 0.
    data += ",\"fields\":{\"per_block\":" + std::to_string(kMessagesPerBlock) +
            ",\"messages\":" + std::to_string(fields.messages()) +
            ",\"not_kept\":" + std::to_string(messages - fields.messages()) + "}}";
    std::string page;
    if (!report_page(base_name(input), data, blocks, fields.packed(), page)) {
        std::fprintf(err, "corvex: out of memory\n");
        return kUnreadable;
    }

    // Opened only once the page is complete, so an earlier failure leaves an existing file
    // untouched.
    std::FILE *out = options.output == "-" ? stdout : std::fopen(options.output.c_str(), "wb");
    if (out == nullptr) {
        std::perror(("corvex report: " + options.output).c_str());
        return kUnreadable;
    }
    const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    // Buffered bytes may fail only when flushed, so this result counts too, and the file is closed
    // even after a short write. stdout is flushed but left open.
    const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(err, "corvex: %s could not be written\n", options.output.c_str());
        return kUnreadable;
    }
    if (read == Capture::Read::error) {
        std::fprintf(err, "corvex: %s: %s\n", input.c_str(), capture.error().c_str());
        return kUnreadable;
    }
    return failures.any() || corvex_analysis_problems(analysis.get()) ? kSomeFailed : kAllClean;
}

}  // namespace corvex::tool
