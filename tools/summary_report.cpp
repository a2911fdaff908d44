// Counts: messages per type, TLVs per type, and the reasons messages failed.
#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "json_text.h"
#include "names.h"
#include "reports.h"
#include "tally.h"

namespace corvex::tool {
namespace {

// Gathers counts while messages arrive and writes one block, text or JSON, only when finish is
// called. message feeds the tally, the message type map and the TLV array; finish then copies the
// used array slots into the TLV map, which text and json read, so neither may run before that
// copy. Lists pass through by_count, which puts the most frequent rows first. The sink is held by
// reference and must outlive the report.
class SummaryReport : public Report {
  public:
    SummaryReport(Sink &sink, bool json) : sink_(sink), json_(json) {}

    void message(const Inspection &in) override {
        tally_.add(in);
        ++message_types_[in.message->type()];
        // Counts TLVs, not messages that hold them: three TLVs of one type in a message add 3
        // here, while the message adds 1 to its own type.
        for (const TlvInspection &t : in.tlvs) ++tlv_counts_[t.type()];
    }

    void finish(const Counts &counts) override {
        // The counter is wider than the key because a uint8_t would wrap from 255 to 0 and the
        // loop would not end. Zero slots are skipped, so a type that was not seen gets no row.
        for (unsigned type = 0; type < tlv_counts_.size(); ++type) {
            if (tlv_counts_[type] != 0) tlv_types_[static_cast<uint8_t>(type)] = tlv_counts_[type];
        }
        if (json_) {
            json(counts);
        } else {
            text(counts);
        }
        sink_.message_done();
    }

  private:
    void text(const Counts &counts) {
        std::string &out = sink_.text();
        out += std::to_string(counts.packets) + " packets, " + std::to_string(counts.frames) +
               " 1905.1 frames, " + std::to_string(tally_.messages) +
               " messages: " + std::to_string(tally_.clean()) + " clean, " +
               std::to_string(tally_.failed) + " failed\n";
        section(out, "messages by type", by_count(message_types_),
                [](uint16_t type) { return message_label(type); });
        section(out, "TLVs by type", by_count(tlv_types_),
                [](uint8_t type) { return tlv_label(type); });
        // These counts can add up to more than the failed total, since one message may fail for
        // several reasons.
        section(out, "failures by reason", by_count(tally_.reasons),
                [](const std::string &reason) { return reason; });
    }

    template <class Key, class Label>
    static void section(std::string &out, const char *title,
                        const std::vector<std::pair<Key, uint64_t>> &rows, Label label) {
        // An empty list drops its title too, so a run without failures has no failures section.
        if (rows.empty()) return;
        out += std::string("\n") + title + "\n";
        // Room for the longest uint64_t, 20 digits, two spaces and the terminator, 23 bytes in
        // all. A count of 42 is padded to eight columns.
        char count[24];
        for (const auto &[k, n] : rows) {
            std::snprintf(count, sizeof count, "%8llu  ", static_cast<unsigned long long>(n));
            out += count + label(k) + "\n";
        }
    }

    void json(const Counts &counts) {
        std::string &out = sink_.text();
        out += "{\"packets\":" + std::to_string(counts.packets) +
               ",\"frames\":" + std::to_string(counts.frames) +
               ",\"messages\":" + std::to_string(tally_.messages) +
               ",\"clean\":" + std::to_string(tally_.clean()) +
               ",\"failed\":" + std::to_string(tally_.failed) + ",\"message_types\":[";
        // Only the first row goes without a leading comma; it is set again before each list, and
        // an empty list stays a valid [].
        bool first = true;
        for (const auto &[type, n] : by_count(message_types_)) {
            out += first ? "{" : ",{";
            first = false;
            out += "\"message_type\":" + std::to_string(type) + ",\"label\":";
            append_json_string(out, message_label(type));
            out += ",\"count\":" + std::to_string(n) + "}";
        }
        out += "],\"tlv_types\":[";
        first = true;
        for (const auto &[type, n] : by_count(tlv_types_)) {
            out += first ? "{" : ",{";
            first = false;
            // std::to_string takes the uint8_t key as an int, so type 7 is written as the digit 7
            // and not as a control character.
            out += "\"tlv_type\":" + std::to_string(type) + ",\"label\":";
            append_json_string(out, tlv_label(type));
            out += ",\"count\":" + std::to_string(n) + "}";
        }
        out += "],\"failures\":[";
        first = true;
        for (const auto &[reason, n] : by_count(tally_.reasons)) {
            out += first ? "{\"reason\":" : ",{\"reason\":";
            first = false;
            append_json_string(out, reason);
            out += ",\"count\":" + std::to_string(n) + "}";
        }
        out += "]}\n";
    }

    Sink &sink_;
    bool json_;
    Tally tally_;
    std::map<uint16_t, uint64_t> message_types_;
    std::array<uint64_t, 256> tlv_counts_{};  // counted as they come, sorted at the end
    std::map<uint8_t, uint64_t> tlv_types_;
};

}  // namespace

std::unique_ptr<Report> make_summary_report(Sink &sink, bool json) {
    return std::make_unique<SummaryReport>(sink, json);
}

}  // namespace corvex::tool
