/*
 * Feeds a capture through the message pipeline into the analysis, then prints its report as text,
 * JSON or a Graphviz graph; an HTML report is handed on whole to `report_capture`. Packets go into
 * the pipeline, and the messages it declares ready are converted and added to the analysis one by
 * one. A live run also prints news as it goes. The pipeline has to be finished before the
 * analysis, and the analysis before the report is taken. An SVG, when asked for, comes from
 * running `dot` as a child process on the same graph.
 */
#include "analyse_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

#include "analysis_handles.h"
#include "corvex/json.h"
#include "inspect_run.h"
#include "message.h"
#include "report_run.h"

namespace corvex::tool {
namespace {

// A null text counts as a failed write, so callers need no check of their own before passing on
// what the library returned.
bool write_all(std::FILE *out, const char *text) {
    return text != nullptr && std::fputs(text, out) >= 0;
}

// The first `dot` on the search path, or "".
std::string find_dot() {
    const char *path = std::getenv("PATH");
    std::string rest = path == nullptr ? "/usr/bin:/bin" : path;
    size_t at = 0;
    // `<=` lets a trailing colon yield one last empty entry, and an empty entry stands for the
    // current directory. With "/usr/bin:" the second round starts at 9, the size, and tries
    // "./dot".
    while (at <= rest.size()) {
        const size_t end = std::min(rest.find(':', at), rest.size());
        std::string candidate(end == at ? std::string_view(".")
                                        : std::string_view(rest).substr(at, end - at));
        candidate.append("/dot");
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

}  // namespace

// The TLV bytes are pointed to, not copied, so the result is good only while `m` keeps them.
// `analyse_capture` adds it to the analysis before fetching the next message into the same object.
corvex_analysis_message analysis_message(const Message &m) {
    corvex_analysis_message out{};
    out.packet = m.first_packet;
    out.seconds = m.seconds;
    out.microseconds = m.microseconds;
    out.source = m.frame.source;
    out.destination = m.frame.destination;
    out.type = m.type();
    out.mid = m.mid();
    out.tlvs = m.tlv_bytes().data();
    out.tlvs_size = m.tlv_bytes().size();
    return out;
}

bool draw_svg(const std::string &graph, const std::string &path, std::string &error) {
    const std::string dot = find_dot();
    if (dot.empty()) {
        error = "--svg needs Graphviz's dot, which is not installed (apt-get install graphviz)";
        return false;
    }
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        error = "cannot start dot";
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        error = "cannot start dot";
        return false;
    }
    if (child == 0) {
        dup2(pipe_ends[0], STDIN_FILENO);
        close(pipe_ends[0]);
        // The child has to drop its copy of the write end, or `dot` would wait for an end of input
        // that cannot come while it holds the pipe open itself.
        close(pipe_ends[1]);
        // The path is passed as an argument of its own with no shell between, so spaces or quotes
        // in it need no escaping.
        execl(dot.c_str(), "dot", "-Tsvg", "-o", path.c_str(), static_cast<char *>(nullptr));
        // `_exit` leaves the parent's buffered output alone; a plain `exit` would flush the
        // child's copy and print it twice.
        _exit(127);
    }
    close(pipe_ends[0]);
    size_t written = 0;
    while (written < graph.size()) {
        // A pipe may take only part of the graph, so each write goes on from where the last one
        // ended.
        const ssize_t n = write(pipe_ends[1], graph.data() + written, graph.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Closing this end is what tells `dot` that the graph is complete. It has to come before the
    // wait, or the two would wait for each other.
    close(pipe_ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    if (written != graph.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = dot;
        error += " could not draw ";
        error += path;
        return false;
    }
    return true;
}

int analyse_capture(Capture &capture, const AnalyseOptions &options, const std::string &input,
                    bool live, std::FILE *out, std::FILE *err) {
    if (options.format == AnalyseOptions::Format::html) {
        return report_capture(capture, options, input, err);
    }
    corvex_analysis_options settings = options.analysis;
    settings.news = live;
    const AnalysisHandle analysis(corvex_analysis_new(&settings));
    if (analysis == nullptr) {
        std::fprintf(err, "corvex: out of memory\n");
        return kUnreadable;
    }
    corvex_capture_limits limits{};
    if (live) limits.max_age_us = kLivePendingTimeout;
    Pipeline pipeline(limits);
    Message message;
    // Takes at most `ready` messages out of the pipeline and adds them to the analysis. Live, it
    // then prints whatever news they caused, flushed so that it shows at once even through a pipe.
    const auto take = [&](size_t ready) {
        for (; ready != 0 && pipeline.next(message); --ready) {
            const corvex_analysis_message m = analysis_message(message);
            corvex_analysis_add(analysis.get(), &m);
        }
        if (live) {
            const Text news(corvex_analysis_news(analysis.get()));
            write_all(out, news.text);
            std::fflush(out);
        }
    };
    Packet packet;
    Capture::Read read;
    while ((read = capture.next(packet)) != Capture::Read::end && read != Capture::Read::error) {
        if (read == Capture::Read::idle) {
            // A quiet live capture: timeouts pass all the same, of requests and fragments.
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const auto microseconds = static_cast<uint32_t>(now.tv_nsec / 1000);
            const size_t ready = pipeline.expire(now.tv_sec, microseconds);
            corvex_analysis_advance(analysis.get(), now.tv_sec, microseconds);
            take(ready);
            continue;
        }
        take(pipeline.add(packet.data, packet.original_size, packet.seconds, packet.microseconds,
                          packet.link_type));
    }
    // Messages still held by the pipeline reach the analysis here, before it is closed.
    take(pipeline.finish());
    corvex_analysis_finish(analysis.get());
    if (live) {
        // Finishing can bring news of its own, after the last call of `take`.
        const Text news(corvex_analysis_news(analysis.get()));
        write_all(out, news.text);
    }

    // Starts from the verdict of the analysis; the failures below replace it with `kUnreadable`.
    int status = corvex_analysis_problems(analysis.get()) ? kSomeFailed : kAllClean;
    const Text report(options.format == AnalyseOptions::Format::json
                          ? corvex_analysis_json(analysis.get(), options.parts)
                      : options.format == AnalyseOptions::Format::dot
                          ? corvex_analysis_dot(analysis.get())
                          : corvex_analysis_text(analysis.get(), options.parts));
    if (!write_all(out, report.text) || std::fflush(out) != 0) {
        std::fprintf(err, "corvex: the report could not be written\n");
        return kUnreadable;
    }
    if (!options.svg.empty()) {
        const Text graph(corvex_analysis_dot(analysis.get()));
        std::string why;
        if (graph.text == nullptr || !draw_svg(graph.text, options.svg, why)) {
            std::fprintf(err, "corvex: %s\n", why.c_str());
            status = kUnreadable;
        }
    }
    // Checked last, so that a capture which breaks off still gets a report of what was read before
    // the break.
    if (read == Capture::Read::error) {
        std::fprintf(err, "corvex: %s: %s\n", input.c_str(), capture.error().c_str());
        return kUnreadable;
    }
    return status;
}

}  // namespace corvex::tool
