// The command line: `corvex [OPTIONS] CAPTURE`, `corvex -i IFACE`, `corvex build` and
// `corvex conversations|map|steering|report`, as one table of commands and one of options. The
// parser, --help, the man page and the shell completions are all made from these tables, so
// they cannot tell different stories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "analyse_options.h"
#include "inspect_run.h"

namespace corvex::tool {

// What the tool does; each has a row in kCommands.
enum class Command : uint8_t { inspect, build, conversations, map, steering, report };

struct BuildOptions {
    std::string input = "-";   // JSON Lines, "-" for standard input
    std::string output = "-";  // "-" for standard output
    bool hex = false;          // one line of hexadecimal digits per frame instead of a pcap
    size_t frame_size = 0;     // the largest 1905.1 frame; 0 for 1500
    bool jumbo = false;        // frames above 1500 bytes asked for
};

// A 1905.1 frame fills an Ethernet payload: 1500 bytes, or a jumbo frame's 9000 on links
// that carry them.
inline constexpr size_t kLargestFrameSize = 1500;
inline constexpr size_t kJumboFrameSize = 9000;

struct Options {
    enum class Outcome { run, help, version, wrong } outcome = Outcome::run;
    Command command = Command::inspect;
    InspectOptions inspect;
    AnalyseOptions analyse;
    std::string input;      // a capture file, "-" for standard input
    std::string interface;  // a live capture instead
    BuildOptions build;
    bool pending_timeout_given = false;  // else a live capture takes the pipeline's default
    std::string error;                   // with Outcome::wrong: what is wrong, in one line
};

Options parse_options(int argc, char **argv);

// What an option's value is, which is also how a shell completes it.
enum class Value : uint8_t {
    none,
    file,          // a file to read or write
    interface,     // a network interface
    number,        // a decimal number
    tlv_type,      // a TLV type: code or name
    message_type,  // a message type: code or name
    mac,           // aa:bb:cc:dd:ee:ff
    text,          // anything else, in a form of its own
};

struct CommandSpec {
    Command command;
    const char *name;         // as typed after `corvex`; null for the command that needs none
    const char *title;        // the heading of its part of the help and the man page
    const char *usage;        // after the command name in the synopsis
    Value operand;            // how the shell completes the operand
    const char *description;  // paragraphs, separated by "\n\n", without line breaks
    const char *exit_status;  // one paragraph
    // Takes the operands left after the options; false with `error` set when they are wrong.
    bool (*take_operands)(Options &options, std::span<char *const> operands, std::string &error);
};

struct OptionEntry {
    uint32_t commands;  // bit (1 << Command) for each command that takes it
    const char *long_name;
    char short_name;         // 0 for none
    Value value;             // Value::none for a switch
    const char *value_name;  // "TYPE"; null for a switch
    bool repeatable;         // each use adds to the last rather than replacing it
    const char *help;        // one sentence, without a full stop
    // Applies the option; false with `error` set when its value is refused.
    bool (*apply)(Options &options, const char *value, std::string &error);
    bool alone = false;  // the tool does nothing else then (help, version)
};

std::span<const CommandSpec> commands();
std::span<const OptionEntry> options();
// The command's row; every Command has one.
const CommandSpec &command_spec(Command command);
bool takes(const OptionEntry &option, Command command);

struct Example {
    const char *command_line;  // as typed, without the prompt
    const char *what;          // what it does, one sentence without a full stop
};
std::span<const Example> examples();

// What the tool is, in a few sentences, for the head of --help and the man page.
extern const char *const kToolSummary;
extern const char *const kToolDescription;

}  // namespace corvex::tool
