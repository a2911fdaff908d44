#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "corvex/version.h"
#include "names.h"

namespace corvex::tool {

const char *const kVersion = "corvex " CORVEX_VERSION_STRING "\n";

const char *const kUsage =
    "usage: corvex [OPTIONS] CAPTURE      show the 1905.1 messages of a pcap or pcapng file\n"
    "       corvex [OPTIONS] -i IFACE     ... of a live capture (ethertype 0x893A)\n"
    "       corvex build [--hex] [-o OUT] [--frame-size N [--jumbo]] [JSONL]\n"
    "                                     write the messages of JSON Lines as frames\n"
    "       corvex conversations|map|steering [OPTIONS] CAPTURE|-i IFACE\n"
    "                                     what the messages say together\n"
    "       corvex report [OPTIONS] -o OUT.html CAPTURE\n"
    "                                     all of it as one page to open in a browser\n"
    "\n"
    "CAPTURE may be - for standard input. Frames are Ethernet (with up to two VLAN tags) or\n"
    "Linux cooked (v1, v2); fragments are joined into messages. For each message: where and\n"
    "when it was seen, its type, mid and fragments, whether it satisfies the rules of Multi-AP\n"
    "profile 1 and 2 (and which rule it breaks), and for each TLV its fields and whether the\n"
    "codec decodes it and encodes it back to the same bytes. A message given up to stay\n"
    "within the bounds below is shown at once with what it was missing.\n"
    "\n"
    "  -i, --interface IFACE  capture live on IFACE until interrupted\n"
    "  -j, --json             one JSON object per message, one per line\n"
    "  -s, --summary          counts per message and TLV type, failures by reason\n"
    "  -t, --tlv TYPE         only messages carrying TLV TYPE (0x91, 145 or its name)\n"
    "  -f, --failed           only messages whose verdict is not clean\n"
    "  -n, --no-fields        leave out the fields of the TLVs\n"
    "      --max-pending N    hold at most N unfinished messages (default 4096)\n"
    "      --max-pending-bytes N\n"
    "                         ... and at most N bytes of them (default 16777216)\n"
    "      --pending-timeout S  give up a message S seconds after its first fragment\n"
    "                         (default 5 in a live capture, none in a file)\n"
    "  -h, --help             show this text\n"
    "  -V, --version          show the version\n"
    "\n"
    "build reads JSON Lines in the shape that --json prints (JSONL may be -, the default) and\n"
    "encodes each message through the codec, cut into fragments where it exceeds the frame\n"
    "size. It writes a pcap to OUT (standard output by default), or with --hex one line of\n"
    "hexadecimal digits per Ethernet frame. Refusals name the line and the field.\n"
    "  -o, --output OUT       where to write (- for standard output)\n"
    "  -x, --hex              hexadecimal lines instead of a pcap\n"
    "  -F, --frame-size N     the largest 1905.1 frame, header included: 11 to 1500\n"
    "                         (default 1500); a TLV larger than a frame is refused\n"
    "      --jumbo            frame sizes up to 9000, for links with jumbo frames\n"
    "\n"
    "conversations pairs each request with its reply (by the two addresses and the MID) and\n"
    "says which went unanswered, came late or were answered wrongly, resent or MIDs reused,\n"
    "with counts and reply times per pair and type; map shows the devices, their interfaces,\n"
    "radios, BSSs and stations, the links and backhaul, and every change and contradiction;\n"
    "steering follows each steered station. Each takes -i IFACE as the inspector does.\n"
    "  -j, --json             one JSON object (its keys: corvex/analysis.h)\n"
    "      --timeout S        how long a reply may take (default 1 second)\n"
    "      --gone S           silence after which a device is gone (default 180 seconds)\n"
    "      --at TIME          the map as it stood then: 2024-01-31T12:00:00.000000Z, or +S\n"
    "                         seconds after the first message\n"
    "      --dot              map: the map as a Graphviz graph\n"
    "      --svg FILE         map: the map drawn into FILE by Graphviz's dot\n"
    "\n"
    "report writes one HTML file that needs nothing but a browser: the mesh map, the\n"
    "timeline of the messages with their fields and verdicts, the steering, the metrics over\n"
    "time and every failure; the same capture gives the same file. It takes --timeout,\n"
    "--gone and --at as above.\n"
    "  -o, --output OUT       where to write the page (- for standard output, the default)\n"
    "\n"
    "Exit status: 0 every message shown is clean; 1 a message failed (a TLV does not decode\n"
    "or re-encode to the same bytes, the rules of neither profile hold, or it did not come\n"
    "whole); 2 the input could not be read, or only in part (every message before the\n"
    "fault is shown first) or the command line is wrong. build: 0 every line became frames;\n"
    "1 a line was refused; 2 the input or output could not be used. conversations, map and\n"
    "steering: 1 a request went unanswered, late or wrongly, or the map met a contradiction;\n"
    "report: 1 for either of those or a message that failed.\n";

namespace {

// Long options without a short form.
enum : int { kMaxPending = 256, kMaxPendingBytes, kPendingTimeout };

Options wrong(std::string why) {
    Options o;
    o.command = Options::Command::wrong;
    o.error = std::move(why);
    return o;
}

// A count or a size: a whole number above 0.
std::optional<size_t> positive(const char *text) {
    char *end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || n == 0 || text[0] == '-' ||
        n > std::numeric_limits<size_t>::max()) {
        return std::nullopt;
    }
    return static_cast<size_t>(n);
}

// Seconds ("5", "0.25") as microseconds; 0 is no bound.
std::optional<uint64_t> microseconds(const char *text) {
    char *end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    // A day in microseconds is far from the top of 64 bits; longer waits mean no bound.
    if (end == text || *end != '\0' || errno != 0 || !(seconds >= 0) || seconds > 86400.0)
        return std::nullopt;
    return static_cast<uint64_t>(std::llround(seconds * 1e6));
}

Options parse_build(int argc, char **argv) {
    static const option kLong[] = {{"output", required_argument, nullptr, 'o'},
                                   {"hex", no_argument, nullptr, 'x'},
                                   {"frame-size", required_argument, nullptr, 'F'},
                                   {"jumbo", no_argument, nullptr, 'J'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {nullptr, 0, nullptr, 0}};
    Options o;
    o.command = Options::Command::build;
    int c;
    while ((c = getopt_long(argc, argv, ":o:xF:h", kLong, nullptr)) != -1) {
        switch (c) {
            case 'o':
                o.build.output = optarg;
                break;
            case 'x':
                o.build.hex = true;
                break;
            case 'F': {
                char *end = nullptr;
                const unsigned long size = std::strtoul(optarg, &end, 10);
                if (*end != '\0' || *optarg == '-' || size < kCmduHeaderSize + 3 ||
                    size > kJumboFrameSize) {
                    return wrong(std::string("--frame-size ") + optarg + ": not a frame size (" +
                                 std::to_string(kCmduHeaderSize + 3) + " to " +
                                 std::to_string(kLargestFrameSize) + ", or to " +
                                 std::to_string(kJumboFrameSize) + " with --jumbo)");
                }
                o.build.frame_size = size;
                break;
            }
            case 'J':
                o.build.jumbo = true;
                break;
            case 'h':
                o.command = Options::Command::help;
                return o;
            default:
                return wrong("unknown option; see corvex --help");
        }
    }
    if (o.build.frame_size > kLargestFrameSize && !o.build.jumbo) {
        return wrong("--frame-size " + std::to_string(o.build.frame_size) + ": above " +
                     std::to_string(kLargestFrameSize) +
                     ", the largest Ethernet frame; give --jumbo for jumbo frames");
    }
    if (argc - optind > 1) return wrong("build reads one input");
    if (optind < argc) o.build.input = argv[optind];
    return o;
}

}  // namespace

Options parse_options(int argc, char **argv) {
    optind = 0;  // getopt starts afresh on every call
    opterr = 0;  // the tool says what is wrong itself
    if (argc >= 2 && std::strcmp(argv[1], "build") == 0) return parse_build(argc - 1, argv + 1);
    if (argc >= 2 && analysis_command(argv[1]) != 0) {
        const AnalyseCommand c = parse_analyse(argc - 1, argv + 1);
        if (!c.error.empty()) return wrong(c.error);
        Options o;
        o.command = c.help ? Options::Command::help : Options::Command::analyse;
        o.analyse = c.options;
        o.input = c.input;
        o.interface = c.interface;
        return o;
    }

    static const option kLong[] = {
        {"interface", required_argument, nullptr, 'i'},
        {"json", no_argument, nullptr, 'j'},
        {"summary", no_argument, nullptr, 's'},
        {"tlv", required_argument, nullptr, 't'},
        {"failed", no_argument, nullptr, 'f'},
        {"no-fields", no_argument, nullptr, 'n'},
        {"max-pending", required_argument, nullptr, kMaxPending},
        {"max-pending-bytes", required_argument, nullptr, kMaxPendingBytes},
        {"pending-timeout", required_argument, nullptr, kPendingTimeout},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0}};
    Options o;
    bool timeout_given = false;
    int c;
    while ((c = getopt_long(argc, argv, ":i:jst:fnhV", kLong, nullptr)) != -1) {
        switch (c) {
            case 'i':
                o.interface = optarg;
                break;
            case 'j':
                o.inspect.style.json = true;
                break;
            case 's':
                o.inspect.style.summary = true;
                break;
            case 't':
                o.inspect.tlv = parse_tlv_type(optarg);
                if (!o.inspect.tlv)
                    return wrong(std::string("--tlv ") + optarg + ": not a TLV type");
                break;
            case 'f':
                o.inspect.failed_only = true;
                break;
            case 'n':
                o.inspect.style.fields = false;
                break;
            case kMaxPending:
            case kMaxPendingBytes: {
                const auto n = positive(optarg);
                const bool count = c == kMaxPending;
                if (!n) {
                    return wrong(std::string(count ? "--max-pending " : "--max-pending-bytes ") +
                                 optarg + ": not a positive whole number");
                }
                (count ? o.inspect.limits.max_pending : o.inspect.limits.max_pending_bytes) = *n;
                break;
            }
            case kPendingTimeout: {
                const auto us = microseconds(optarg);
                if (!us) return wrong(std::string("--pending-timeout ") + optarg + ": not seconds");
                o.inspect.limits.max_age_us = *us;
                timeout_given = true;
                break;
            }
            case 'h':
                o.command = Options::Command::help;
                return o;
            case 'V':
                o.command = Options::Command::version;
                return o;
            case ':':
                return wrong(std::string("option ") + argv[optind - 1] + " needs a value");
            default:
                return wrong("unknown option " + std::string(argv[optind - 1]) +
                             "; see corvex --help");
        }
    }
    const int operands = argc - optind;
    if (!o.interface.empty()) {
        if (operands != 0) return wrong("a live capture takes no file");
        o.inspect.flush_each_message = true;
        if (!timeout_given) o.inspect.limits.max_age_us = kLivePendingTimeout;
        return o;
    }
    if (operands != 1) return wrong("one capture file, or - for standard input; see corvex --help");
    o.input = argv[optind];
    return o;
}

}  // namespace corvex::tool
