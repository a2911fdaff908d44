/*
 * Renders the tables of commands, options and examples as --help text, a man page and completion
 * scripts for bash and zsh. Each public function walks commands(), and takes() picks the options
 * that belong to a command, so a new table entry reaches every format without a change here. A
 * command whose name is null is the default one, used when no command word is given; the
 * completion scripts place it last, since its part applies to whatever the named commands did not
 * match. No state is kept between calls.
 */
#include "option_docs.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "corvex/version.h"
#include "names.h"

namespace corvex::tool {
namespace {

constexpr size_t kWidth = 80;
constexpr size_t kHelpColumn = 26;  // where an option's help starts in --help

// Paragraphs are separated by a blank line in the table's texts.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    // With `<=` an empty text still yields one empty paragraph. For the last paragraph find()
    // returns npos, min() turns that into the text's size, and `at` then lands past the end:
    // "a\n\nb" gives "a" at 0, "b" at 3, and stops at 6.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find("\n\n", at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Fills `text` into lines of at most kWidth: the first continues `out` from `column`, the
// others start with `indent` spaces.
void fill(std::string &out, std::string_view text, size_t column, size_t indent) {
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the space before the word. At column 74 a word of 5 reaches exactly 80 and
        // stays, while one of 6 moves to the next line. The first word is never moved, and a word
        // longer than a line is not split.
        if (!first && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
        at = end + 1;
    }
    out += '\n';
}

std::string synopsis(const CommandSpec &c) {
    std::string s = "corvex";
    if (c.name != nullptr) s += std::string(" ") + c.name;
    return s + " " + c.usage;
}

std::string option_help(const OptionEntry &o) {
    std::string help = o.help;
    if (o.repeatable) help += "; may be given more than once";
    return help;
}

// "-t, --tlv TYPE".
std::string option_label(const OptionEntry &o) {
    std::string label;
    if (o.short_name != 0) {
        label += '-';
        label += o.short_name;
        label += ", ";
    } else {
        // As wide as "-t, ", so that the long names line up whether or not there is a short one.
        label.append(4, ' ');
    }
    label += "--";
    label += o.long_name;
    if (o.value_name != nullptr) {
        label += ' ';
        label += o.value_name;
    }
    return label;
}

void help_of(std::string &out, const CommandSpec &c) {
    out += '\n';
    out += c.title;
    out += ": ";
    out += synopsis(c);
    out += '\n';
    bool first = true;
    for (std::string_view p : paragraphs(c.description)) {
        // fill() ends each paragraph with a newline, so one more makes the blank line between two.
        if (!first) out += '\n';
        fill(out, p, 0, 0);
        first = false;
    }
    out += '\n';
    for (const OptionEntry &o : options()) {
        if (!takes(o, c.command)) continue;
        const std::string label = "  " + option_label(o);
        out += label;
        size_t column = label.size();
        // Keeps at least two spaces between label and help: a label of 24 characters fits on the
        // line, one of 25 pushes its help to the next. The check also keeps the unsigned
        // subtraction below from wrapping round.
        if (column + 2 > kHelpColumn) {
            out += '\n';
            column = 0;
        }
        out.append(kHelpColumn - column, ' ');
        fill(out, option_help(o), kHelpColumn, kHelpColumn);
    }
    out += "Exit status: ";
    // 13 is the width of "Exit status: ", already on the line.
    fill(out, c.exit_status, 13, 0);
}

// Roff: backslashes and hyphens escaped (a hyphen is an option's minus sign here), a line
// that would start with a control character protected.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // "\&" prints nothing, but stops roff from reading a leading dot or quote as a request. Only
    // the start of `text` is checked, not lines within it.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

void append(std::string &out, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) out += part;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// .B makes the rest of its own line bold, so the usage goes on the next line to be set in the
// normal font.
std::string man_synopsis(const CommandSpec &c) {
    std::string out = ".B corvex";
    if (c.name != nullptr) out += std::string(" ") + c.name;
    out += '\n';
    out += roff(c.usage);
    out += '\n';
    return out;
}

std::vector<std::string> tlv_type_names() {
    std::vector<std::string> names;
    for (unsigned type = 0; type < 256; ++type) {
        if (const char *name = tlv_name(static_cast<uint8_t>(type))) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> message_type_names() {
    std::vector<std::string> names;
    // The counter is wider than the type it counts: a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (unsigned type = 0; type <= 0xFFFF; ++type) {
        if (const char *name = message_name(static_cast<uint16_t>(type))) names.emplace_back(name);
    }
    return names;
}

// The shells split these lists at spaces, so no word may contain one.
std::string joined(const std::vector<std::string> &words) {
    std::string out;
    for (const std::string &w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

// The options a command takes, as a shell offers them.
std::string option_words(Command command) {
    std::vector<std::string> words;
    for (const OptionEntry &o : options()) {
        if (!takes(o, command)) continue;
        words.push_back(std::string("--") + o.long_name);
        if (o.short_name != 0) words.push_back(std::string("-") + o.short_name);
    }
    return joined(words);
}

// A case pattern such as "-t|--tlv", which matches either spelling.
std::string bash_pattern(const OptionEntry &o) {
    std::string p = std::string("--") + o.long_name;
    if (o.short_name != 0) p = std::string("-") + o.short_name + "|" + p;
    return p;
}

// What bash offers for a value, as the words of COMPREPLY.
const char *bash_values(Value v) {
    switch (v) {
        case Value::file:
            return "$(compgen -f -- \"$cur\")";
        case Value::interface:
            return "$(compgen -W \"$(ls /sys/class/net 2>/dev/null)\" -- \"$cur\")";
        case Value::tlv_type:
            return "$(compgen -W \"$tlv_types\" -- \"$cur\")";
        case Value::message_type:
            return "$(compgen -W \"$message_types\" -- \"$cur\")";
        case Value::none:
        case Value::number:
        case Value::mac:
        case Value::text:
            break;
    }
    return "";
}

// Writes the body of one case branch. The generated code looks at the previous word first: after
// an option that takes a value, only values are offered. Otherwise a word that starts with a
// hyphen gets the option names, and any other word gets the operand.
void bash_command(std::string &out, const CommandSpec &c) {
    out += "        case $prev in\n";
    for (const OptionEntry &o : options()) {
        // An option without a value says nothing about the word after it, so it gets no pattern.
        if (!takes(o, c.command) || o.value == Value::none) continue;
        out += "            " + bash_pattern(o) + ") COMPREPLY=(" + bash_values(o.value) +
               "); return ;;\n";
    }
    out += "        esac\n";
    out += "        if [[ $cur == -* ]]; then\n";
    out +=
        "            COMPREPLY=($(compgen -W \"" + option_words(c.command) + "\" -- \"$cur\"))\n";
    out += "            return\n";
    out += "        fi\n";
    std::string operands = bash_values(c.operand);
    if (c.name == nullptr) {
        // The first word may name a command instead.
        std::vector<std::string> names;
        for (const CommandSpec &other : commands()) {
            if (other.name != nullptr) names.emplace_back(other.name);
        }
        out += "        (( COMP_CWORD == 1 )) && COMPREPLY=($(compgen -W \"" + joined(names) +
               "\" -- \"$cur\"))\n";
    }
    // Appending keeps the command names that the line above may have put there; in other cases
    // COMPREPLY is still empty at this point.
    out += "        COMPREPLY+=(" + operands + ")\n";
}

// Inside a single-quoted zsh word: the quote closed, an escaped one, opened again; the
// brackets of a description escaped.
std::string zsh_quoted(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c == '[' || c == ']' || c == ':' || c == '\\') {
            // A colon separates the fields of an _arguments specification, so it needs a backslash
            // as the brackets do, and so does the backslash itself.
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string zsh_action(Value v, const std::vector<std::string> &tlvs,
                       const std::vector<std::string> &messages) {
    switch (v) {
        case Value::file:
            return "_files";
        case Value::interface:
            return "_net_interfaces";
        case Value::tlv_type:
            return "(" + joined(tlvs) + ")";
        case Value::message_type:
            return "(" + joined(messages) + ")";
        case Value::none:
        case Value::number:
        case Value::mac:
        case Value::text:
            break;
    }
    // To _arguments a single space means that a value is required but there is nothing to complete
    // it with.
    return " ";
}

// Writes one _arguments call, with a specification for each option and one for the operand. An
// option with both names and a value comes out as an exclusion, then {-t+,--tlv=}, then
// '[help]:TYPE:action'. The braces stay outside the quotes so that zsh expands them into two
// specifications, one for each spelling.
void zsh_arguments(std::string &out, const CommandSpec &c, const std::vector<std::string> &tlvs,
                   const std::vector<std::string> &messages) {
    // -s lets single-letter options share one hyphen, and -S stops offering options after a "--".
    out += "    _arguments -s -S";
    for (const OptionEntry &o : options()) {
        if (!takes(o, c.command)) continue;
        const std::string long_name = std::string("--") + o.long_name;
        const std::string short_name =
            o.short_name != 0 ? std::string("-") + o.short_name : std::string();
        const bool value = o.value != Value::none;
        std::string exclusion;
        if (o.alone) {
            // Rules out all other options and operands once this one is on the line.
            exclusion = "'(- *)'";
        } else if (o.repeatable) {
            // The star lets the option be offered again after it has been used.
            exclusion = "'*'";
        } else {
            // Naming both spellings here means that using one withdraws the other as well.
            append(exclusion, {"'(", short_name, short_name.empty() ? "" : " ", long_name, ")'"});
        }
        // "+" lets a value follow a short option in the same word or the next; "=" does the same
        // for a long option, with an equals sign when in the same word.
        const char *value_mark_short = value ? "+" : "";
        const char *value_mark_long = value ? "=" : "";
        std::string names;
        // Braces around a single word are not expanded by the shell, so a lone long name is quoted
        // instead.
        if (short_name.empty()) {
            append(names, {"'", long_name, value_mark_long, "'"});
        } else {
            append(names,
                   {"{", short_name, value_mark_short, ",", long_name, value_mark_long, "}"});
        }
        append(out, {" \\\n        ", exclusion, names, "'[", zsh_quoted(option_help(o)), "]"});
        if (value) {
            // An entry that takes a value must have a value_name, which is read here without a
            // null check.
            out += ":" + zsh_quoted(o.value_name) + ":" + zsh_action(o.value, tlvs, messages);
        }
        // Closes the quote opened before the description's bracket; the value's name and action
        // lie inside it.
        out += "'";
    }
    // The operand's name is the last word of the usage, without the brackets of an optional one.
    std::string name(c.usage);
    // For a usage of a single word rfind() gives npos, and npos + 1 wraps to 0, which keeps the
    // whole word. One that ends in " [FILE]" leaves FILE once the brackets are gone.
    name = name.substr(name.rfind(' ') + 1);
    std::erase(name, '[');
    std::erase(name, ']');
    std::string operand = zsh_action(c.operand, tlvs, messages);
    if (c.name == nullptr) {
        std::vector<std::string> names;
        for (const CommandSpec &other : commands()) {
            if (other.name != nullptr) names.emplace_back(other.name);
        }
        // The outer braces make _arguments run the action as shell code, and _alternative then
        // offers command names and operands together. Its arguments use double quotes because the
        // whole specification sits in single ones.
        operand = "{_alternative \"commands:command:(" + joined(names) + ")\" \"files:" + name +
                  ":" + operand + "\"}";
    }
    out += " \\\n        '1:" + zsh_quoted(name) + ":" + operand + "'\n";
}

}  // namespace

std::string help_text(std::optional<Command> only) {
    std::string out;
    bool first = true;
    for (const CommandSpec &c : commands()) {
        if (only && c.command != *only) continue;
        // The seven spaces are as wide as "usage: ", so further synopses line up under the first.
        out += first ? "usage: " : "       ";
        out += synopsis(c);
        out += '\n';
        first = false;
    }
    if (!only) {
        out += '\n';
        fill(out, kToolDescription, 0, 0);
    }
    for (const CommandSpec &c : commands()) {
        if (!only || c.command == *only) help_of(out, c);
    }
    if (!only) {
        out += "\nExamples:\n";
        for (const Example &e : examples()) {
            // The newline and six spaces put the text at column 6, which is what fill() is told
            // next.
            out += std::string("  ") + e.command_line + "\n      ";
            fill(out, e.what, 6, 6);
        }
    }
    return out;
}

std::string version_text() {
    return std::string("corvex ") + CORVEX_VERSION_STRING + "\n";
}

std::string man_page() {
    std::string out;
    out += ".\\\" Made from the option table of corvex at build time.\n";
    // The empty field is the page's date, so the result does not vary with the day of the build.
    out += std::string(".TH CORVEX 1 \"\" \"corvex ") + CORVEX_VERSION_STRING +
           "\" \"User Commands\"\n";
    append(out, {".SH NAME\ncorvex \\- ", roff(kToolSummary), "\n"});
    out += ".SH SYNOPSIS\n";
    bool first = true;
    for (const CommandSpec &c : commands()) {
        // Without a break roff would run the synopses together into one paragraph.
        if (!first) out += ".br\n";
        out += man_synopsis(c);
        first = false;
    }
    append(out, {".SH DESCRIPTION\n", roff(kToolDescription), "\n"});
    for (const CommandSpec &c : commands()) {
        // Quoted because a title of several words has to reach .SH as one argument.
        out += ".SH \"" + upper(c.title) + "\"\n";
        out += man_synopsis(c);
        for (std::string_view p : paragraphs(c.description)) append(out, {".PP\n", roff(p), "\n"});
        out += ".SS Options\n";
        for (const OptionEntry &o : options()) {
            if (!takes(o, c.command)) continue;
            // .TP takes the next line as the label and what follows as its indented text, so the
            // whole label must stay on one line. \fB, \fI and \fR switch to bold, italic and back
            // to roman within it.
            out += ".TP\n";
            if (o.short_name != 0) {
                out += "\\fB\\-";
                out += o.short_name;
                out += "\\fR, ";
            }
            out += "\\fB\\-\\-";
            out += roff(o.long_name);
            out += "\\fR";
            if (o.value_name != nullptr) {
                out += " \\fI";
                out += o.value_name;
                out += "\\fR";
            }
            out += '\n';
            out += roff(option_help(o));
            out += ".\n";
        }
    }
    out += ".SH \"EXIT STATUS\"\n";
    for (const CommandSpec &c : commands()) {
        out += ".TP\n.B corvex";
        if (c.name != nullptr) out += std::string(" ") + c.name;
        append(out, {"\n", roff(c.exit_status), "\n"});
    }
    out += ".SH EXAMPLES\n";
    for (const Example &e : examples()) {
        append(out, {".TP\n.B ", roff(e.command_line), "\n", roff(e.what), ".\n"});
    }
    return out;
}

std::string bash_completion() {
    std::string out;
    out += "# bash completion for corvex, made from its option table at build time.\n";
    out += "_corvex() {\n";
    out += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n";
    out += "    local tlv_types=\"" + joined(tlv_type_names()) + "\"\n";
    out += "    local message_types=\"" + joined(message_type_names()) + "\"\n";
    out += "    COMPREPLY=()\n";
    out += "    local command=\n";
    // While the first word is still being typed, `command` stays empty and the default branch
    // answers, which is where command names are offered.
    out += "    (( COMP_CWORD > 1 )) && command=${COMP_WORDS[1]}\n";
    out += "    case $command in\n";
    const CommandSpec *default_command = nullptr;
    for (const CommandSpec &c : commands()) {
        if (c.name == nullptr) {
            // Held back until the named commands are written: its "*)" pattern matches anything,
            // and branches after it would never be reached.
            default_command = &c;
            continue;
        }
        out += std::string("    ") + c.name + ")\n";
        bash_command(out, c);
        out += "        ;;\n";
    }
    if (default_command != nullptr) {
        out += "    *)\n";
        bash_command(out, *default_command);
        out += "        ;;\n";
    }
    out += "    esac\n";
    out += "}\n";
    // With -o filenames readline treats the results as file names, for instance adding a slash to
    // directories.
    out += "complete -o filenames -F _corvex corvex\n";
    return out;
}

std::string zsh_completion() {
    // Made once and handed down, since the message list costs 65,536 look-ups and several options
    // may ask for it.
    const std::vector<std::string> tlvs = tlv_type_names();
    const std::vector<std::string> messages = message_type_names();
    std::string out;
    // compinit looks for this tag on the first line of the script, so nothing may come before it.
    out += "#compdef corvex\n";
    out += "# zsh completion for corvex, made from its option table at build time.\n";
    const CommandSpec *default_command = nullptr;
    for (const CommandSpec &c : commands()) {
        if (c.name == nullptr) {
            default_command = &c;
            continue;
        }
        // zsh counts from 1: words[1] is the program and words[2] the command, which is complete
        // only once the cursor is beyond it.
        out += std::string("if (( CURRENT > 2 )) && [[ ${words[2]} == ") + c.name + " ]]; then\n";
        // Drops the program's name so that the command takes its place; _arguments then counts
        // operand 1 from the word after the command. CURRENT must move along with the words.
        out += "    shift words\n    (( CURRENT-- ))\n";
        zsh_arguments(out, c, tlvs, messages);
        // The return keeps a named command from going on to the default command's arguments below.
        out += "    return\nfi\n";
    }
    if (default_command != nullptr) zsh_arguments(out, *default_command, tlvs, messages);
    return out;
}

}  // namespace corvex::tool
