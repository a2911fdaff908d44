// The three ways the tool shows what it read: indented text, JSON Lines, and a summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "inspection.h"

namespace corvex::tool {

// Gathers what is written and hands it to a file in large blocks.
class Sink {
  public:
    Sink(std::FILE *file, bool flush_each_message) : file_(file), flush_each_(flush_each_message) {}
    ~Sink() { flush(); }
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    std::string &text() { return text_; }
    // Called after each message: writes when enough has gathered, or always when live.
    void message_done();
    void flush();

  private:
    std::FILE *file_;
    bool flush_each_;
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
    bool fields = true;  // every field of every TLV, by name
};

std::unique_ptr<Report> make_report(const ReportStyle &style, Sink &sink);

}  // namespace corvex::tool
