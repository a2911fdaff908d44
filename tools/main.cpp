// corvex: shows the 1905.1 messages of a capture and what the codec makes of them, or with
// `corvex build` turns JSON Lines of messages into frames. See kUsage for the options.
#include <csignal>
#include <cstdio>

#include "analyse_run.h"
#include "build.h"
#include "capture.h"
#include "inspect_run.h"
#include "options.h"

namespace {

using namespace corvex::tool;

Capture *live = nullptr;

void stop_live(int) {
    if (live != nullptr) live->stop();
}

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
        o.command == Options::Command::analyse
            ? analyse_capture(*capture, o.analyse, name, !o.interface.empty(), stdout, stderr)
            : inspect_capture(*capture, o.inspect, name, stdout, stderr);
    live = nullptr;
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
    const int status = build_capture(in, o.input == "-" ? "<stdin>" : o.input, o, out, stderr);
    if (in != stdin) std::fclose(in);
    if (o.hex && out != stdout) std::fclose(out);  // a pcap writer closes its file itself
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    const Options o = parse_options(argc, argv);
    switch (o.command) {
        case Options::Command::help:
            std::fputs(kUsage, stdout);
            return 0;
        case Options::Command::version:
            std::fputs(kVersion, stdout);
            return 0;
        case Options::Command::wrong:
            std::fprintf(stderr, "corvex: %s\n", o.error.c_str());
            return kUnreadable;
        case Options::Command::build:
            return build(o.build);
        case Options::Command::inspect:
        case Options::Command::analyse:
            break;
    }
    return run_capture(o);
}
