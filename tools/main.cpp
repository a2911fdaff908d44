// corvex: shows the 1905.1 messages of a capture and what the codec makes of them, or with
// `corvex build` turns JSON Lines of messages into frames. The options are in options.cpp.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "analyse_run.h"
#include "build.h"
#include "capture.h"
#include "inspect_run.h"
#include "option_docs.h"
#include "options.h"

namespace {

using namespace corvex::tool;

Capture *live = nullptr;

void stop_live(int) {
    if (live != nullptr) live->stop();
}

// Inspection and the analysis commands read a capture file or a live interface alike.
int run_capture(const Options &o) {
    std::string error;
    std::unique_ptr<Capture> capture;
    std::string name = o.input;
    if (!o.interface.empty()) {
        name = o.interface;
        capture = Capture::open_live(o.interface, error);
    } else {
        capture = Capture::open_file(o.input, error);
    }
    if (capture == nullptr) {
        // libpcap's own messages name the file already.
        if (error.compare(0, name.size(), name) == 0) {
            std::fprintf(stderr, "corvex: %s\n", error.c_str());
        } else {
            std::fprintf(stderr, "corvex: %s: %s\n", name.c_str(), error.c_str());
        }
        return kUnreadable;
    }
    if (!o.interface.empty()) {
        live = capture.get();
        std::signal(SIGINT, stop_live);
        std::signal(SIGTERM, stop_live);
    }
    const int status =
        o.command == Command::inspect
            ? inspect_capture(*capture, o.inspect, name, stdout, stderr)
            : analyse_capture(*capture, o.analyse, name, !o.interface.empty(), stdout, stderr);
    live = nullptr;
    // What a report wrote and did not check itself is checked here.
    if (status != kUnreadable && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fprintf(stderr, "corvex: cannot write the output: %s\n", std::strerror(errno));
        return kUnreadable;
    }
    return status;
}

int build(const BuildOptions &o) {
    std::FILE *in = o.input == "-" ? stdin : std::fopen(o.input.c_str(), "r");
    if (in == nullptr) {
        std::perror(("corvex build: " + o.input).c_str());
        return kUnreadable;
    }
    std::FILE *out = o.output == "-" ? stdout : std::fopen(o.output.c_str(), "wb");
    if (out == nullptr) {
        std::perror(("corvex build: " + o.output).c_str());
        if (in != stdin) std::fclose(in);
        return kUnreadable;
    }
    int status = build_capture(in, o.input == "-" ? "<stdin>" : o.input, o, out, stderr);
    if (in != stdin) std::fclose(in);
    // A pcap writer closes its file itself, after a flush whose failure it reports.
    if (o.hex && out != stdout && std::fclose(out) != 0 && status != kUnreadable) {
        std::fprintf(stderr, "corvex build: cannot write the output: %s\n", std::strerror(errno));
        status = kUnreadable;
    }
    return status;
}

int run(const Options &o) {
    switch (o.command) {
        case Command::build:
            return build(o.build);
        case Command::inspect:
        case Command::conversations:
        case Command::map:
        case Command::steering:
        case Command::report:
            break;
    }
    return run_capture(o);
}

// Help and version go to standard output, which may be as full as any other file.
int say(const std::string &text) {
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "corvex: cannot write the output: %s\n", std::strerror(errno));
        return kUnreadable;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const Options o = parse_options(argc, argv);
    switch (o.outcome) {
        case Options::Outcome::help:
            return say(
                help_text(o.command == Command::inspect ? std::nullopt : std::optional(o.command)));
        case Options::Outcome::version:
            return say(version_text());
        case Options::Outcome::wrong:
            std::fprintf(stderr, "corvex: %s\n", o.error.c_str());
            return kUnreadable;
        case Options::Outcome::run:
            break;
    }
    return run(o);
}
