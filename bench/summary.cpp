/*
 * Prints the usual console report while keeping one set of timings per entry, then turns them into
 * a table of ratios. ReportRuns fills the map and the order list as results arrive; print_summary
 * reads them, so it belongs after the runs. Entries join an operation through the part of their
 * name before the first slash.
 */
#include "summary.h"

#include <cstdio>
#include <ostream>

#include "paired.h"

namespace corvex::bench {
namespace {

std::string family_of(const std::string &name) {
    // Without a slash, find gives npos and substr then returns the whole name.
    return name.substr(0, name.find('/'));
}

// The entry's own name, without what the benchmark library appends to it.
std::string entry_name(const std::string &name) {
    const size_t suffix = name.find("/manual_time");
    return suffix == std::string::npos ? name : name.substr(0, suffix);
}

double counter(const benchmark::BenchmarkReporter::Run &run, const char *name) {
    const auto found = run.counters.find(name);
    // An absent counter reads as 0, which print_summary takes to mean no cost per byte.
    return found == run.counters.end() ? 0.0 : found->second.value;
}

std::string format(const char *pattern, double value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run> &runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred) continue;
        // With repetitions, the median of each entry stands for it.
        const bool repeated = run.repetitions > 1;
        if (repeated && !(run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
            continue;
        }
        if (!repeated && run.run_type != Run::RT_Iteration) continue;
        const std::string name = entry_name(run.run_name.function_name);
        // The map sorts by name, so order_ keeps the order of first arrival; a name reported again
        // replaces its figures without gaining a second row.
        if (entries_.find(name) == entries_.end()) order_.push_back(name);
        entries_[name] = {counter(run, kSubjectNs), counter(run, kFloorNs),
                          counter(run, kNsPerByte)};
    }
}

bool SummaryReporter::print_summary(std::ostream &out) const {
    bool met = true;
    out << "\nRatio of the codec's time to its floor's, summed over every entry\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-48s %12s %12s %8s %8s\n", "operation", "codec ns",
                  "floor ns", "ratio", "target");
    out << line;
    for (const Operation &op : operations_) {
        double subject = 0;
        double floor = 0;
        for (const std::string &name : order_) {
            if (family_of(name) != op.family) continue;
            subject += entries_.at(name).subject_ns;
            floor += entries_.at(name).floor_ns;
        }
        // Without matching entries the floor sum is 0, and skipping the row avoids dividing by it.
        if (floor == 0) continue;
        // Dividing the sums lets long entries weigh more: 100/50 and 900/300 ns give 1000/350,
        // about 2.86, not the mean ratio of 2.5.
        const double ratio = subject / floor;
        std::string target = "-";
        std::string verdict;
        if (op.target > 0) {
            target = format("<= %.1f", op.target);
            // The unrounded ratio is compared, so 2.004 against a target of 2.0 prints as 2.00 yet
            // misses.
            verdict = ratio <= op.target ? "  met" : "  MISSED";
            met = met && ratio <= op.target;
        }
        std::snprintf(line, sizeof line, "%-48s %12.0f %12.0f %8.2f %8s%s\n", op.title.c_str(),
                      subject, floor, ratio, target.c_str(), verdict.c_str());
        out << line;
    }
    bool scaling = false;
    for (const std::string &name : order_) {
        const Entry &e = entries_.at(name);
        if (e.ns_per_byte == 0) continue;
        if (!scaling) {
            std::snprintf(line, sizeof line, "\n%-48s %12s %8s\n", "scaling series", "ns/byte",
                          "ratio");
            out << line;
            scaling = true;
        }
        std::snprintf(line, sizeof line, "%-48s %12.3f %8.2f\n", name.c_str(), e.ns_per_byte,
                      e.subject_ns / e.floor_ns);
        out << line;
    }
    return met;
}

}  // namespace corvex::bench
