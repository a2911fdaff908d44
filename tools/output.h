// The three ways the tool shows what it read: indented text, JSON Lines, and a summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "inspection.h"

namespace corvex::tool {

// Gathers what is written and hands it to a file in large blocks. A write that fails is
// remembered with its error number; nothing more is written after it.
class Sink {
  public:
    Sink(std::FILE *file, bool flush_each_message) : file_(file), flush_each_(flush_each_message) {}
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    std::string &text() { return text_; }
    // Called after each message: writes when enough has gathered, or always when live.
    void message_done();
    // Writes what is left and flushes the file: false when any write failed.
    bool finish();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }  // errno of the first failed write

  private:
    void write();
    void flush_file();

    std::FILE *file_;
    bool flush_each_;
    int error_ = 0;
    std::string text_;
};

struct Counts {
    uint64_t packets = 0;  // read from the capture
    uint64_t frames = 0;   // of them, 1905.1 frames
};

class Report {
  public:
    virtual ~Report() = default;
    virtual void message(const Inspection &inspection) = 0;
    virtual void finish(const Counts &counts) = 0;
};

struct ReportStyle {
    bool json = false;
    bool summary = false;
    bool fields = true;        // every field of every TLV, by name
    bool whole_lists = false;  // long lists of fields shown whole, not elided in the middle
};

std::unique_ptr<Report> make_report(const ReportStyle &style, Sink &sink);

}  // namespace corvex::tool
