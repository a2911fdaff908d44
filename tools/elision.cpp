#include "elision.h"

#include <charconv>
#include <vector>

namespace corvex::tool {
namespace {

using Lines = std::vector<std::string_view>;

size_t indent_of(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    return at;
}

// The number of entries a list's head line announces ("key: 130 entries"), or 0 for any
// other line.
size_t announced_entries(std::string_view line) {
    constexpr std::string_view kEntries = " entries";
    if (!line.ends_with(kEntries)) return 0;
    line.remove_suffix(kEntries.size());
    const size_t space = line.rfind(' ');
    if (space == std::string_view::npos || space == 0 || line[space - 1] != ':') return 0;
    size_t count = 0;
    const char *first = line.data() + space + 1;
    const char *last = line.data() + line.size();
    const auto [end, error] = std::from_chars(first, last, count);
    return error == std::errc() && end == last ? count : 0;
}

void elide(std::string &out, const Lines &lines, size_t from, size_t to);

// The lines of the entries of a list whose head is at `head`: the start of each entry, and
// where the list ends.
size_t entries_of(const Lines &lines, size_t head, size_t to, std::vector<size_t> &starts) {
    const size_t entry_indent = indent_of(lines[head]) + 2;
    size_t at = head + 1;
    for (; at < to && indent_of(lines[at]) >= entry_indent; ++at) {
        const std::string_view line = lines[at];
        if (indent_of(line) == entry_indent && line.substr(entry_indent).starts_with("- ")) {
            starts.push_back(at);
        }
    }
    return at;
}

// Lines [from, to) as they stand, in one copy: they lie one after the other in the text,
// each but the last followed by its newline.
void copy_lines(std::string &out, const Lines &lines, size_t from, size_t to) {
    if (from == to) return;
    const char *first = lines[from].data();
    out.append(first, static_cast<size_t>(lines[to - 1].data() + lines[to - 1].size() - first));
    out += '\n';
}

void elide(std::string &out, const Lines &lines, size_t from, size_t to) {
    size_t kept = from;  // the first line not yet copied
    for (size_t at = from; at < to;) {
        const std::string_view line = lines[at];
        if (announced_entries(line) <= kLongestListShownWhole) {
            ++at;
            continue;
        }
        std::vector<size_t> starts;
        const size_t end = entries_of(lines, at, to, starts);
        if (starts.size() <= kLongestListShownWhole) {
            ++at;  // not the list it announced: shown as it is
            continue;
        }
        copy_lines(out, lines, kept, at + 1);
        starts.push_back(end);
        const size_t entries = starts.size() - 1;
        elide(out, lines, starts[0], starts[kShownAtEachEnd]);
        out.append(indent_of(line) + 2, ' ');
        out += "... ";
        out += std::to_string(entries - 2 * kShownAtEachEnd);
        out += " entries left out (--all shows them)\n";
        elide(out, lines, starts[entries - kShownAtEachEnd], end);
        at = kept = end;
    }
    copy_lines(out, lines, kept, to);
}

}  // namespace

void append_elided(std::string &out, std::string_view fields) {
    thread_local Lines lines;  // its storage reused from one call to the next
    lines.clear();
    for (size_t at = 0; at < fields.size();) {
        size_t end = fields.find('\n', at);
        if (end == std::string_view::npos) end = fields.size();
        lines.push_back(fields.substr(at, end - at));
        at = end + 1;
    }
    elide(out, lines, 0, lines.size());
}

}  // namespace corvex::tool
