/*
 * Turns the command line into one Options value, using static tables of commands, options and
 * examples that callers can also read through spans. parse_options picks the command from the
 * first argument, builds getopt's lists from the rows that command takes, and lets each matched
 * row's apply function store its value. Once the options are in, the command's take_operands
 * function gets the remaining arguments and checks the rules that span several options. A refusal
 * travels as false with an error text and comes back as Outcome::wrong, so the caller decides how
 * to print it.
 */
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "formatting.h"
#include "names.h"

namespace corvex::tool {

// Including options.h matters here: its extern declarations give this constant and
// kToolDescription external linkage, which a const pointer at namespace scope would not have by
// itself.
const char *const kToolSummary =
    "show the IEEE 1905.1 and Multi-AP messages of a capture, and build frames from them";

const char *const kToolDescription =
    "corvex reads captures of IEEE 1905.1 traffic and says, for each message, what the codec "
    "makes of it; corvex build goes the other way, from the JSON that corvex --json prints "
    "back to frames; corvex conversations, map and steering say what the messages of a "
    "capture tell together.";

namespace {

// The enumerator's value is the bit's position: build is 1, so its bit is 2, and report is 5, so
// its bit is 32. A mask has room for 32 commands.
constexpr uint32_t bit(Command command) {
    return uint32_t{1} << static_cast<unsigned>(command);
}
constexpr uint32_t kInspect = bit(Command::inspect);
constexpr uint32_t kBuild = bit(Command::build);
// Conversations, map and steering are bits 4, 8 and 16, so this mask is 28. A new analysis command
// must be added here to get the shared analysis options.
constexpr uint32_t kAnalyse =
    bit(Command::conversations) | bit(Command::map) | bit(Command::steering);
constexpr uint32_t kReport = bit(Command::report);
constexpr uint32_t kLive = kInspect | kAnalyse;  // the commands that capture live too
// A command left out of this mask would have no --help, since the help row is the one that uses
// it.
constexpr uint32_t kEvery = kLive | kBuild | kReport;

// Returns false in every case, so that an apply function can set the message and refuse the value
// in one return statement.
bool wrong_value(std::string &error, const char *option, const char *value, const char *what) {
    error = std::string(option) + " " + value + ": " + what;
    return false;
}

// A decimal number from `least` to `most`.
bool number(const char *text, unsigned long least, unsigned long most, unsigned long &value) {
    // strtoul would skip leading blanks and accept a sign, turning "-1" into a huge number. Asking
    // for a digit first rules that out, and the empty string with it.
    if (*text < '0' || *text > '9') return false;
    char *end = nullptr;
    // On overflow strtoul returns the largest unsigned long, which is also a valid result; only
    // errno tells the two apart, so it has to be zero beforehand.
    errno = 0;
    value = std::strtoul(text, &end, 10);
    // The check on end refuses trailing text such as "12k". The value has been stored even when
    // the answer is false, so callers use it only after true.
    return *end == '\0' && errno == 0 && value >= least && value <= most;
}

constexpr const char *kNotPositive = "not a positive whole number";

// Seconds ("5", "0.25") as microseconds; 0 is no bound.
std::optional<uint64_t> microseconds(const char *text) {
    // After the call, end equal to text means that no number was found, and anything left at end
    // means trailing text such as "5s".
    char *end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    // A day in microseconds is far from the top of 64 bits; longer waits mean no bound.
    if (end == text || *end != '\0' || errno != 0 || !(seconds >= 0) || seconds > 86400.0) {
        // Written as !(seconds >= 0), the test also catches NaN, which strtod accepts and which
        // fails every comparison. Infinity falls to the upper limit; exactly 86400 still passes.
        return std::nullopt;
    }
    // Rounds rather than truncates, since a decimal fraction times 1e6 can land just below the
    // whole number meant. "0.25" gives 250000.
    return static_cast<uint64_t>(std::llround(seconds * 1e6));
}

// One capture file, or none with --interface.
bool capture_operands(Options &o, std::span<char *const> operands, std::string &error) {
    // The interface name alone decides between live and file. The report command has no
    // --interface option, so it always goes on to the file branch.
    if (!o.interface.empty()) {
        if (!operands.empty()) {
            error = "a live capture takes no file";
            return false;
        }
        // Someone watching a live capture should see each message as it comes, not when a block of
        // output has filled.
        o.inspect.flush_each_message = true;
        // The default is filled in here, after all options, so it cannot overwrite a given value
        // whatever the order. The flag is needed because --pending-timeout 0 is a real choice and
        // must stay 0.
        if (!o.pending_timeout_given) o.inspect.limits.max_age_us = kLivePendingTimeout;
        return true;
    }
    // Exactly one: neither a missing file nor a second one is accepted. Standard input has to be
    // asked for with "-", unlike in build.
    if (operands.size() != 1) {
        error = "one capture file, or - for standard input; see corvex --help";
        return false;
    }
    o.input = operands[0];
    return true;
}

// The jumbo rule is checked here and not where --frame-size is applied, because --jumbo may come
// later on the line. "-F 4000 --jumbo" and "--jumbo -F 4000" both pass, while "-F 4000" alone is
// refused. An unset size is 0 and passes.
bool build_operands(Options &o, std::span<char *const> operands, std::string &error) {
    if (o.build.frame_size > kLargestFrameSize && !o.build.jumbo) {
        error = "--frame-size " + std::to_string(o.build.frame_size) + ": above " +
                std::to_string(kLargestFrameSize) +
                ", the largest Ethernet frame; give --jumbo for jumbo frames";
        return false;
    }
    if (operands.size() > 1) {
        error = "build reads one input";
        return false;
    }
    // With no operand, input keeps its default "-", standard input.
    if (!operands.empty()) o.build.input = operands[0];
    return true;
}

// An analysis command reports its part of the analysis; only the map is drawn.
template <unsigned kParts>
bool analysis_operands(Options &o, std::span<char *const> operands, std::string &error) {
    // The part is a template argument because CommandSpec holds a plain function pointer, which
    // can carry no data; each analysis command gets its own instance.
    o.analyse.parts = kParts;
    // The --dot and --svg rows are open to all analysis commands, so the parser accepts them for
    // conversations and steering too. Refusing them here gives a message that names the right
    // command.
    if (kParts != CORVEX_ANALYSIS_MAP && o.analyse.format == AnalyseOptions::Format::dot) {
        error = "--dot draws the map: corvex map --dot";
        return false;
    }
    if (kParts != CORVEX_ANALYSIS_MAP && !o.analyse.svg.empty()) {
        error = "--svg draws the map: corvex map --svg FILE";
        return false;
    }
    // From here on the operands follow the same rules as for the inspection, live capture
    // included.
    return capture_operands(o, operands, error);
}

// A report reads a capture file whole, into a page.
bool report_operands(Options &o, std::span<char *const> operands, std::string &error) {
    // Both values are fixed by the command and not by options: all parts of the analysis, as HTML.
    o.analyse.parts = CORVEX_ANALYSIS_ALL;
    o.analyse.format = AnalyseOptions::Format::html;
    return capture_operands(o, operands, error);
}

// Shared by the rows of conversations, map and steering, so a change to the wording reaches all
// three.
constexpr const char *kAnalysisExitStatus =
    "0 every request was answered in time and the map met no contradiction; 1 a request went "
    "unanswered, late or wrongly, or the map met a contradiction; 2 the input could not be "
    "read, the output could not be written or the SVG drawn, or the command line is wrong.";

// Rows are found by their command or name, not by position, so their order need not follow the
// enum. The inspect row has a null name, which the parser must test before comparing. Each row
// ends with the function that takes its operands.
const CommandSpec kCommands[] = {
    {Command::inspect, nullptr, "Showing a capture", "[OPTIONS] CAPTURE", Value::file,
     "CAPTURE is a pcap or pcapng file, or - for standard input; with --interface the tool "
     "captures live instead. Frames may be Ethernet, with up to two VLAN tags, or Linux cooked "
     "(v1 and v2); fragments are joined into messages.\n\n"
     "For each message: where and when it was seen, its type, mid and fragments, which of the "
     "Multi-AP profiles 1 and 2 it keeps and why it does not keep the other, and for each TLV "
     "its fields and whether the codec decodes it and encodes it back to the same bytes. The "
     "text ends with a line that counts the messages shown, clean and failed, by reason.\n\n"
     "Filters combine: a message is shown when it passes every filter given, and a filter "
     "given several times passes a message that matches any of its values. Names of types "
     "are matched whatever their case.",
     "0 every message shown is clean; 1 a message failed (a TLV does not decode or re-encode "
     "to the same bytes, the rules of neither profile hold, or it did not come whole); 2 the "
     "input could not be read, or only in part (every message before the fault is shown "
     "first), the output could not be written, or the command line is wrong.",
     capture_operands},
    {Command::build, "build", "Building frames", "[OPTIONS] [JSONL]", Value::file,
     "build reads JSON Lines in the shape that --json prints (JSONL may be -, the default) and "
     "encodes each message through the codec, cut into fragments where it exceeds the frame "
     "size. It writes a pcap to OUT (standard output by default), or with --hex one line of "
     "hexadecimal digits per Ethernet frame. VLAN tags are written back with their priority "
     "and TPID. Refusals name the line and the field.",
     "0 every line became frames; 1 a line was refused; 2 the input could not be read, the "
     "output could not be written, or the command line is wrong.",
     build_operands},
    {Command::conversations, "conversations", "Conversations", "[OPTIONS] CAPTURE", Value::file,
     "conversations pairs each request with its reply (by the two addresses and the MID) and "
     "says which went unanswered, came late or were answered wrongly, resent or MIDs reused, "
     "with counts and reply times per pair and type. It takes --interface as the inspection "
     "does.",
     kAnalysisExitStatus, analysis_operands<CORVEX_ANALYSIS_CONVERSATIONS>},
    {Command::map, "map", "The mesh map", "[OPTIONS] CAPTURE", Value::file,
     "map shows the devices, their interfaces, radios, BSSs and stations, the links and "
     "backhaul, as they stand at the end of the capture or at --at, with every change and "
     "contradiction and the packet that showed it; --dot writes it as a Graphviz graph and "
     "--svg draws it with Graphviz's dot.",
     kAnalysisExitStatus, analysis_operands<CORVEX_ANALYSIS_MAP>},
    {Command::report, "report", "The report page", "[OPTIONS] -o OUT.html CAPTURE", Value::file,
     "report writes one HTML file that needs nothing but a browser: the mesh map, the "
     "timeline of the messages with their fields and verdicts, the steering, the metrics over "
     "time and every failure; the same capture gives the same file.",
     "0 every message is clean, every request was answered in time and the map met no "
     "contradiction; 1 otherwise; 2 the capture could not be read, the page could not be "
     "written, or the command line is wrong.",
     report_operands},
    {Command::steering, "steering", "Steering", "[OPTIONS] CAPTURE", Value::file,
     "steering follows each steered station: the request, the BTM report and where the "
     "station went.",
     kAnalysisExitStatus, analysis_operands<CORVEX_ANALYSIS_STEERING>},
};

// A long or short name may occur in two rows, as json and output do, provided that no command is
// in both masks; otherwise getopt would be given the same name twice. The lambdas capture nothing,
// which lets them convert to the function pointer in OptionEntry, so all they learn goes into
// Options.
const OptionEntry kOptions[] = {
    {kLive, "interface", 'i', Value::interface, "IFACE", false,
     "capture live on IFACE until interrupted",
     [](Options &o, const char *v, std::string &) {
         o.interface = v;
         return true;
     }},
    {kInspect, "json", 'j', Value::none, nullptr, false,
     "one JSON object per message, one per line",
     [](Options &o, const char *, std::string &) {
         // Independent of --summary: with both set, make_report chooses the summary and passes the
         // JSON choice on to it.
         o.inspect.style.json = true;
         return true;
     }},
    {kAnalyse, "json", 'j', Value::none, nullptr, false,
     "one JSON object (its keys: corvex/analysis.h)",
     [](Options &o, const char *, std::string &) {
         // The format is a single field shared with --dot, so when both are given the later one
         // wins.
         o.analyse.format = AnalyseOptions::Format::json;
         return true;
     }},
    {kAnalyse | kReport, "timeout", 0, Value::number, "S", false,
     "how long a reply may take, in seconds (default 1)",
     [](Options &o, const char *v, std::string &error) {
         if (!parse_seconds(v, o.analyse.analysis.timeout_us)) {
             return wrong_value(error, "--timeout", v, "not a number of seconds");
         }
         return true;
     }},
    {kAnalyse | kReport, "gone", 0, Value::number, "S", false,
     "silence in seconds after which a device is gone (default 180)",
     [](Options &o, const char *v, std::string &error) {
         if (!parse_seconds(v, o.analyse.analysis.gone_after_us)) {
             return wrong_value(error, "--gone", v, "not a number of seconds");
         }
         return true;
     }},
    {kAnalyse | kReport, "at", 0, Value::text, "TIME", false,
     "the map as it stood then: 2024-01-31T12:00:00.000000Z, or +S seconds after the first "
     "message",
     [](Options &o, const char *v, std::string &error) {
         if (!parse_map_time(v, o.analyse.analysis)) {
             return wrong_value(error, "--at", v,
                                "not a time like 2024-01-31T12:00:00.000000Z or +SECONDS");
         }
         return true;
     }},
    {kAnalyse, "dot", 0, Value::none, nullptr, false, "map: the map as a Graphviz graph",
     [](Options &o, const char *, std::string &) {
         o.analyse.format = AnalyseOptions::Format::dot;
         return true;
     }},
    {kAnalyse, "svg", 0, Value::file, "FILE", false,
     "map: the map drawn into FILE by Graphviz's dot",
     [](Options &o, const char *v, std::string &) {
         o.analyse.svg = v;
         return true;
     }},
    {kInspect, "summary", 's', Value::none, nullptr, false,
     "counts per message and TLV type, failures by reason",
     [](Options &o, const char *, std::string &) {
         o.inspect.style.summary = true;
         return true;
     }},
    {kInspect, "tlv", 't', Value::tlv_type, "TYPE", true,
     "only messages carrying TLV TYPE (0x91, 145 or its name)",
     [](Options &o, const char *v, std::string &error) {
         const auto type = parse_tlv_type(v);
         if (!type) return wrong_value(error, "--tlv", v, "not a TLV type");
         // Appends, so "-t 0x91 -t 0x9a" leaves two types in the filter, whereas an option such as
         // --count overwrites its earlier value.
         o.inspect.filter.tlv_types.push_back(*type);
         return true;
     }},
    {kInspect, "type", 'T', Value::message_type, "TYPE", true,
     "only messages of type TYPE (0x8001, 32769 or its name)",
     [](Options &o, const char *v, std::string &error) {
         const auto type = parse_message_type(v);
         if (!type) return wrong_value(error, "--type", v, "not a message type");
         o.inspect.filter.message_types.push_back(*type);
         return true;
     }},
    {kInspect, "mac", 'm', Value::mac, "MAC", true,
     "only messages from or to MAC, or naming it in a field of a TLV",
     [](Options &o, const char *v, std::string &error) {
         const auto mac = parse_mac(v);
         if (!mac)
             return wrong_value(error, "--mac", v, "not a MAC address like 02:aa:bb:cc:dd:ee");
         o.inspect.filter.macs.push_back(*mac);
         return true;
     }},
    {kInspect, "failed", 'f', Value::none, nullptr, false,
     "only messages whose verdict is not clean",
     [](Options &o, const char *, std::string &) {
         o.inspect.filter.failed_only = true;
         return true;
     }},
    {kInspect, "count", 'c', Value::number, "N", false, "stop after showing N messages",
     [](Options &o, const char *v, std::string &error) {
         unsigned long n = 0;
         // The upper limit is the largest unsigned long, so what this refuses is zero, text that
         // is not a plain number, and a number that overflows.
         if (!number(v, 1, ~0UL, n)) return wrong_value(error, "--count", v, "not a count");
         o.inspect.most_shown = n;
         return true;
     }},
    {kInspect, "no-fields", 'n', Value::none, nullptr, false, "leave out the fields of the TLVs",
     [](Options &o, const char *, std::string &) {
         o.inspect.style.fields = false;
         return true;
     }},
    {kInspect, "max-pending", 0, Value::number, "N", false,
     "hold at most N unfinished messages (default 4096)",
     [](Options &o, const char *v, std::string &error) {
         unsigned long n = 0;
         if (!number(v, 1, ~0UL, n)) return wrong_value(error, "--max-pending", v, kNotPositive);
         o.inspect.limits.max_pending = n;
         return true;
     }},
    {kInspect, "max-pending-bytes", 0, Value::number, "N", false,
     "and at most N bytes of them (default 16777216)",
     [](Options &o, const char *v, std::string &error) {
         unsigned long n = 0;
         if (!number(v, 1, ~0UL, n)) {
             return wrong_value(error, "--max-pending-bytes", v, kNotPositive);
         }
         o.inspect.limits.max_pending_bytes = n;
         return true;
     }},
    {kInspect, "pending-timeout", 0, Value::number, "S", false,
     "give up a message S seconds after its first fragment (default 5 in a live capture, none "
     "in a file; 0 for none)",
     [](Options &o, const char *v, std::string &error) {
         const auto us = microseconds(v);
         if (!us) return wrong_value(error, "--pending-timeout", v, "not seconds");
         // Zero is accepted and means no bound, unlike --max-pending, where zero is refused.
         o.inspect.limits.max_age_us = *us;
         // Tells capture_operands to leave the value alone in a live capture.
         o.pending_timeout_given = true;
         return true;
     }},
    {kInspect, "all", 'a', Value::none, nullptr, false,
     "show long lists of fields whole, not only their first and last entries",
     [](Options &o, const char *, std::string &) {
         o.inspect.style.whole_lists = true;
         return true;
     }},
    {kBuild, "output", 'o', Value::file, "OUT", false, "where to write (- for standard output)",
     [](Options &o, const char *v, std::string &) {
         o.build.output = v;
         return true;
     }},
    {kReport, "output", 'o', Value::file, "OUT", false,
     "where to write the page (- for standard output, the default)",
     [](Options &o, const char *v, std::string &) {
         // The report keeps its output path among the analysis options; build, which has the same
         // option name, uses its own field.
         o.analyse.output = v;
         return true;
     }},
    {kBuild, "hex", 'x', Value::none, nullptr, false, "hexadecimal lines instead of a pcap",
     [](Options &o, const char *, std::string &) {
         o.build.hex = true;
         return true;
     }},
    {kBuild, "frame-size", 'F', Value::number, "N", false,
     "the largest 1905.1 frame, header included: 11 to 1500 (default 1500); a TLV larger than "
     "a frame is refused",
     [](Options &o, const char *v, std::string &error) {
         unsigned long size = 0;
         // Allows sizes up to the jumbo limit whether or not --jumbo was seen; build_operands
         // settles that afterwards. 9001 fails here, 4000 without --jumbo fails there.
         if (!number(v, kCmduHeaderSize + 3, kJumboFrameSize, size)) {
             // Built by hand and not through wrong_value, because the text contains limits
             // computed from the constants and so stays in step with them.
             error = std::string("--frame-size ") + v + ": not a frame size (" +
                     std::to_string(kCmduHeaderSize + 3) + " to " +
                     std::to_string(kLargestFrameSize) + ", or to " +
                     std::to_string(kJumboFrameSize) + " with --jumbo)";
             return false;
         }
         o.build.frame_size = size;
         return true;
     }},
    {kBuild, "jumbo", 0, Value::none, nullptr, false,
     "frame sizes up to 9000, for links with jumbo frames",
     [](Options &o, const char *, std::string &) {
         o.build.jumbo = true;
         return true;
     }},
    {kEvery, "help", 'h', Value::none, nullptr, false, "show this text",
     [](Options &o, const char *, std::string &) {
         // A changed outcome makes parse_options return at once, so help needs no operand. The
         // command is already set by then, which lets "corvex map --help" be told apart from
         // "corvex --help".
         o.outcome = Options::Outcome::help;
         return true;
     },
     true},
    {kInspect, "version", 'V', Value::none, nullptr, false, "show the version",
     [](Options &o, const char *, std::string &) {
         // Taken only without a command name: "corvex map --version" is answered as an option that
         // does not belong to corvex map.
         o.outcome = Options::Outcome::version;
         return true;
     },
     true},
};

const Example kExamples[] = {
    {"corvex capture.pcap", "every message of a capture with its fields and verdicts"},
    {"corvex -f -T CMDU_TYPE_TOPOLOGY_RESPONSE -c 5 capture.pcap",
     "the first five topology responses that are not clean"},
    {"corvex -m 02:aa:bb:cc:dd:11 -t 0x91 -t 0x9a capture.pcap",
     "what concerns one device among its client capability and beacon metrics reports"},
    {"corvex --json capture.pcap | corvex build - -o copy.pcap",
     "the capture again, from what the codec makes of it"},
};

// getopt's value for a long option without a short one, or for any long option: above
// every character.
constexpr int kLongBase = 256;

// Starts from a fresh Options, so values parsed before the error are dropped and the command reads
// as inspect again. Callers should look at the outcome first.
Options wrong(std::string why) {
    Options o;
    o.outcome = Options::Outcome::wrong;
    o.error = std::move(why);
    return o;
}

}  // namespace

// The spans returned here and by the two functions below refer to static arrays, so they and
// pointers to their rows stay valid as long as the program runs.
std::span<const CommandSpec> commands() {
    return kCommands;
}

std::span<const OptionEntry> options() {
    return kOptions;
}

std::span<const Example> examples() {
    return kExamples;
}

const CommandSpec &command_spec(Command command) {
    for (const CommandSpec &c : kCommands) {
        if (c.command == command) return c;
    }
    std::abort();  // a command without its row: the table is incomplete
}

bool takes(const OptionEntry &option, Command command) {
    return (option.commands & bit(command)) != 0;
}

Options parse_options(int argc, char **argv) {
    optind = 0;  // getopt starts afresh on every call
    opterr = 0;  // the tool says what is wrong itself
    Options o;
    // A command's name comes first; without one, the tool shows a capture.
    int skipped = 0;
    // Only the first argument can name a command. A capture file called "map" therefore has to be
    // written "./map", or come after an option.
    for (const CommandSpec &c : kCommands) {
        if (c.name != nullptr && argc >= 2 && std::strcmp(argv[1], c.name) == 0) {
            o.command = c.command;
            skipped = 1;
        }
    }
    // After the shift the command's name stands where getopt expects the program's name and is
    // passed over like it. "corvex map -j x" becomes "map -j x" with argc 3.
    argc -= skipped;
    argv += skipped;

    // Both vectors and the string below are built once, before the loop, and must stay unchanged
    // while getopt_long reads them.
    std::vector<option> long_options;
    std::vector<const OptionEntry *> taken;
    std::string short_options = ":";  // a missing value is told apart from an unknown option
    for (const OptionEntry &entry : kOptions) {
        if (!takes(entry, o.command)) continue;
        // The id is 256 plus the row's index in taken, so it must be computed before the row is
        // pushed. For build, output gets 256, hex 257, frame-size 258, jumbo 259 and help 260.
        const int id = kLongBase + static_cast<int>(taken.size());
        long_options.push_back({entry.long_name,
                                entry.value == Value::none ? no_argument : required_argument,
                                nullptr, id});
        // In getopt's notation a colon after a letter means that it needs a value. For build the
        // finished string is ":o:xF:h"; jumbo has no letter and is reachable only by its long
        // name.
        if (entry.short_name != 0) {
            short_options += entry.short_name;
            if (entry.value != Value::none) short_options += ':';
        }
        taken.push_back(&entry);
    }
    // getopt_long finds the end of the list by this all-zero entry; without it, it would read past
    // the vector.
    long_options.push_back({nullptr, 0, nullptr, 0});

    int c;
    while ((c = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr)) !=
           -1) {
        // The leading colon in the short list makes getopt answer ':' here. "corvex build -o"
        // gives "option -o needs a value".
        if (c == ':') return wrong(std::string("option ") + argv[optind - 1] + " needs a value");
        const OptionEntry *entry = nullptr;
        if (c >= kLongBase) {
            // Undoes the numbering above: for build, 258 minus 256 is 2, the frame-size row.
            entry = taken[static_cast<size_t>(c - kLongBase)];
        } else {
            for (const OptionEntry *s : taken) {
                // '?' is getopt's answer for an option it cannot match, not a letter typed, so it
                // must never find a row; entry then stays null.
                if (c != '?' && s->short_name == c) entry = s;
            }
        }
        if (entry == nullptr) {
            std::string given = argv[optind - 1];
            // Cuts an attached value, so "--colour=red" is reported as "--colour". Without an
            // equals sign find returns npos and the whole text is kept.
            given = given.substr(0, given.find('='));
            const CommandSpec &command = command_spec(o.command);
            // Searches the rows of all commands, to tell an option that exists elsewhere from an
            // unknown one. "corvex build --json" ends in "--json is not an option of corvex build;
            // see corvex build --help".
            for (const OptionEntry &other : kOptions) {
                if (given == std::string("--") + other.long_name ||
                    (other.short_name != 0 && given == std::string("-") + other.short_name)) {
                    return wrong(given + " is not an option of corvex" +
                                 (command.name != nullptr ? std::string(" ") + command.name : "") +
                                 "; see corvex" +
                                 (command.name != nullptr ? std::string(" ") + command.name : "") +
                                 " --help");
                }
            }
            return wrong("unknown option " + given + "; see corvex --help");
        }
        std::string error;
        // For a switch optarg is null, which is why those apply functions leave their value
        // parameter unnamed. A refused value ends the parsing, so the first error is the one
        // reported.
        if (!entry->apply(o, optarg, error)) return wrong(error);
        if (o.outcome != Options::Outcome::run) return o;
    }
    std::string error;
    // When the loop ends, optind is the index of the first argument that is not an option. The
    // span refers to argv itself and copies nothing.
    const std::span<char *const> operands(argv + optind, static_cast<size_t>(argc - optind));
    // Has to come after the loop, as these functions compare options with each other and fill in
    // defaults that depend on them.
    if (!command_spec(o.command).take_operands(o, operands, error)) return wrong(error);
    return o;
}

}  // namespace corvex::tool
