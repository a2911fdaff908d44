// The console report of every entry, then one table: for each operation the ratio of the
// codec's time to its floor's over all entries of that operation, against its target, and
// the cost per byte of the scaling series.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace corvex::bench {

struct Operation {
    std::string family;  // the entries' name prefix, before the first '/'
    std::string title;
    double target;  // 0: none, shown for information
};

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    explicit SummaryReporter(std::vector<Operation> operations)
        : operations_(std::move(operations)) {}

    void ReportRuns(const std::vector<Run> &runs) override;

    // False when an operation with a target misses it.
    bool print_summary(std::ostream &out) const;

  private:
    struct Entry {
        double subject_ns;
        double floor_ns;
        double ns_per_byte;
    };

    std::vector<Operation> operations_;
    std::map<std::string, Entry> entries_;  // by entry name; medians when repeated
    std::vector<std::string> order_;
};

}  // namespace corvex::bench
