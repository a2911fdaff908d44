// The analysis as text for a person: one section per part, problems last in each.
#include <cstdio>
#include <string_view>

#include "analysis/analysis.h"
#include "analysis/json_writer.h"
#include "json/value_names.h"
#include "text_writers.h"

namespace corvex::analysis {
namespace {

// Works by patching what append_time has just written, so it depends on that layout: a
// ten-character date, one separator, the clock time and a single closing zone letter. A change of
// format there has to be followed here, or the wrong characters are overwritten and dropped.
void append_text_time(std::string &out, Micros time) {
    // The string usually holds earlier text, so the separator is found from where this time begins
    // and not from the start of the string.
    const size_t at = out.size();
    append_time(out, time);
    out[at + 10] = ' ';
    out.pop_back();  // the zone letter: every time is UTC
}

// Gives the type as four hex digits, followed by its name when type_name has one. An empty name
// leaves just the number, as in "0x0002", with no space behind it.
std::string type_label(uint16_t type) {
    // "0x", four digits and the terminator take seven bytes; a uint16_t can't need more digits
    // than that.
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", type);
    std::string out = code;
    const char *name = type_name(type);
    if (*name != '\0') {
        out += ' ';
        out += name;
    }
    return out;
}

// A text from the wire in quotes: printable ASCII as it is, and the bytes beyond ASCII when
// the text is UTF-8; anything else (and the quote and backslash) as \xNN, so that no byte of
// it can pass for the text around it.
void quoted(std::string &out, std::string_view text) {
    // Judged once for the whole text: a single invalid byte makes all bytes beyond ASCII come out
    // escaped. The bytes C3 A9 alone pass unchanged, but followed by a stray FF the three become
    // \xc3\xa9\xff.
    const bool utf8 = text::valid_utf8(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    out += '"';
    for (const char ch : text) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and defeat the
        // range tests below.
        const auto byte = static_cast<uint8_t>(ch);
        if ((byte >= 0x20 && byte < 0x7F && ch != '"' && ch != '\\') || (byte >= 0x80 && utf8)) {
            out += ch;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<uint8_t>(ch));
            out += escape;
        }
    }
    out += '"';
}

// The string form of append_seconds, for places that need a value to concatenate or to hand to
// snprintf.
std::string seconds_text(Micros duration) {
    std::string out;
    append_seconds(out, duration);
    return out;
}

// The report is put together in a piece of some kilobytes, passed on to the caller's block
// whenever it fills: the piece stays in the cache, and the block is written once, in order.
class Pieces {
  public:
    // Keeps only a reference to the block, which must therefore outlive this object.
    explicit Pieces(HandedText &all) : all_(all) {}
    // Hands out the same string for the whole life of the object. The section writers hold on to
    // the reference while pieces are passed on, because that empties the string without replacing
    // it.
    std::string &text() { return piece_; }
    // Called between entries, so kFull is a threshold and not a cap: the entry that crosses it is
    // still finished in the same piece.
    void pass_on_when_full() {
        if (piece_.size() >= kFull) pass_on();
    }
    // Has to be called once more after the last section, since whatever is below the threshold is
    // still waiting in the piece.
    void pass_on() {
        all_.append(piece_.data(), piece_.size());
        piece_.clear();
    }

  private:
    static constexpr size_t kFull = 16384;
    HandedText &all_;
    std::string piece_;
};

// Writes a table with one row per pair, then the problems in time-stamped lines. The heading row
// and the data rows share the same column widths, so a change to one format string must be made in
// the other too.
void conversations_text(Pieces &pieces, const Conversations &c) {
    std::string &out = pieces.text();
    out += "Conversations (timeout " + seconds_text(c.timeout()) + " s)\n";
    const std::vector<const PairStats *> pairs = c.pairs();
    if (pairs.empty()) out += "  no requests\n";
    // At the minimum widths a row is 163 characters, or 177 with the verdict note, plus the
    // newline. snprintf cuts whatever goes past 255, newline included, so a new or wider column
    // must fit in the remainder.
    char line[256];
    if (!pairs.empty()) {
        std::snprintf(line, sizeof line,
                      "  %-17s  %-17s  %-44s %6s %6s %6s %6s %6s %6s %6s %9s %9s %9s\n",
                      "requester", "responder", "type", "count", "answ", "late", "none", "wrong",
                      "open", "again", "median s", "p95 s", "max s");
        out += line;
    }
    for (const PairStats *p : pairs) {
        // Without a single timed reply there is no median, percentile or maximum, and the three
        // columns show "-". That is why they are formatted as strings and not as numbers.
        const bool timed = p->reply_times.count() != 0;
        // The c_str() pointers belong to temporaries that live until the end of this full
        // expression. Storing one in a variable before the call would leave it dangling. The casts
        // make the counters match %llu whatever their own integer type is.
        std::snprintf(
            line, sizeof line,
            "  %-17s  %-17s  %-44s %6llu %6llu %6llu %6llu %6llu %6llu %6llu %9s %9s %9s%s\n",
            mac_text(p->requester).c_str(), mac_text(p->responder).c_str(),
            type_label(p->type).c_str(), static_cast<unsigned long long>(p->count),
            static_cast<unsigned long long>(p->answered), static_cast<unsigned long long>(p->late),
            static_cast<unsigned long long>(p->unanswered),
            static_cast<unsigned long long>(p->wrong_reply),
            static_cast<unsigned long long>(p->pending), static_cast<unsigned long long>(p->resent),
            timed ? seconds_text(p->reply_times.percentile(50)).c_str() : "-",
            timed ? seconds_text(p->reply_times.percentile(95)).c_str() : "-",
            timed ? seconds_text(p->reply_times.max()).c_str() : "-",
            p->verdict ? "" : "  (no verdict)");
        out += line;
    }
    if (!c.problems().empty()) out += "  Problems\n";
    for (const Problem &p : c.problems()) {
        pieces.pass_on_when_full();
        out += "    ";
        append_text_time(out, p.request.time);
        // Entries that aren't faults are kept in the same list and marked as notes.
        out += p.fault() ? "  " : "  note: ";
        out += problem_text(p, c.timeout());
        out += '\n';
    }
}

// Appends one device with its interfaces, radios, BSSs and neighbours. The stations passed in are
// those of the whole map; they are matched to this device's BSSs by BSSID further down.
void device_text(std::string &out, const Device &d, const std::vector<const Station *> &stations) {
    out += "  device ";
    append_mac(out, d.al_mac);
    if (!d.name.empty()) {
        out += ' ';
        quoted(out, d.name);
    }
    out += ' ';
    out += device_role_name(d.role);
    if (d.profile != 0) out += ", profile " + std::to_string(d.profile);
    out += ", packets " + std::to_string(d.first_seen.packet) + " to " +
           std::to_string(d.last_seen.packet);
    if (d.gone) out += ", gone";
    out += '\n';
    // Maker and model share a line when both are known: the maker's part then ends in ", " and the
    // model's part closes the line. With only one of them, that part supplies its own indent and
    // newline.
    if (!d.manufacturer.empty()) {
        out += "    made by ";
        quoted(out, d.manufacturer);
        out += d.model.empty() ? "\n" : ", ";
    }
    if (!d.model.empty()) {
        out += d.manufacturer.empty() ? "    model " : "model ";
        quoted(out, d.model);
        out += '\n';
    }
    for (const Interface &i : d.interfaces) {
        out += "    interface ";
        append_mac(out, i.mac);
        // An interface that was not described shows its address alone, as its media type and BSS
        // would say nothing.
        if (i.described) {
            out += ' ';
            out += json::media_name(i.media_type);
            if (i.bssid != kNoMac) {
                out += i.wifi_role == 0   ? ", AP of BSS "
                       : i.wifi_role == 4 ? ", station on BSS "
                                          : ", in BSS ";
                append_mac(out, i.bssid);
            }
        }
        out += '\n';
    }
    for (const Radio &r : d.radios) {
        out += "    radio ";
        append_mac(out, r.id);
        const std::string bands = band_names(r.bands);
        if (!bands.empty()) out += ' ' + bands;
        if (r.max_bss != 0) out += ", up to " + std::to_string(r.max_bss) + " BSSs";
        if (r.on_channel) {
            out += ", channel " + std::to_string(r.channel) + " (class " +
                   std::to_string(r.op_class) + ")";
        }
        if (r.backhaul_station != kNoMac) {
            out += ", backhaul station ";
            append_mac(out, r.backhaul_station);
        }
        out += '\n';
    }
    for (const Bss &b : d.bsss) {
        out += "    BSS ";
        append_mac(out, b.bssid);
        out += ' ';
        quoted(out, b.ssid);
        out += " on radio ";
        append_mac(out, b.radio);
        // Picks the separator: ": " before the first station found and ", " before later ones. A
        // BSS without stations ends after its radio.
        size_t count = 0;
        for (const Station *s : stations) {
            if (s->bssid != b.bssid) continue;
            out += count++ == 0 ? ": " : ", ";
            append_mac(out, s->mac);
        }
        out += '\n';
    }
    for (const Neighbour &n : d.neighbours) {
        out += "    neighbour ";
        append_mac(out, n.al_mac);
        out += " on interface ";
        append_mac(out, n.interface);
        if (n.bridged) out += " (bridged)";
        out += '\n';
    }
    if (const size_t others = d.others().size(); others != 0) {
        out += "    non-1905 neighbours: " + std::to_string(others) + '\n';
    }
}

void map_text(Pieces &pieces, const MeshMap &map) {
    std::string &out = pieces.text();
    out += "Mesh map";
    // INT64_MAX stands for no time limit, so the heading then carries no time.
    if (map.until() != INT64_MAX) {
        out += " at ";
        append_text_time(out, map.until());
    }
    out += '\n';
    const std::vector<const Device *> devices = map.devices();
    const std::vector<const Station *> stations = map.stations();
    if (devices.empty()) out += "  no devices\n";
    for (const Device *d : devices) {
        // Checked between devices, so a device's text is never split by a pass in its middle.
        pieces.pass_on_when_full();
        device_text(out, *d, stations);
    }
    for (const BackhaulLink &l : map.backhaul()) {
        out += "  backhaul: ";
        append_mac(out, l.agent);
        out += " station ";
        append_mac(out, l.station);
        out += " on BSS ";
        append_mac(out, l.bssid);
        // The device that owns the upstream BSS may be unknown; the link is still listed, without
        // the "of" part.
        if (l.upstream != kNoMac) {
            out += " of ";
            append_mac(out, l.upstream);
        }
        out += '\n';
    }
    if (!map.changes().empty()) out += "  Changes\n";
    for (const Change &c : map.changes()) {
        pieces.pass_on_when_full();
        out += "    ";
        append_text_time(out, c.seen.time);
        out += "  packet " + std::to_string(c.seen.packet) + ": " + change_text(c) + '\n';
    }
    if (!map.contradictions().empty()) out += "  Contradictions\n";
    for (const Contradiction &c : map.contradictions()) {
        pieces.pass_on_when_full();
        out += "    ";
        append_text_time(out, c.seen.time);
        out += "  packet " + std::to_string(c.seen.packet) + ": " + contradiction_text(c) + '\n';
    }
}

// Goes over a station's events twice: first as a timeline of everything, then for the requests
// alone with what became of them.
void steering_text(Pieces &pieces, const SteeringTraces &steering) {
    std::string &out = pieces.text();
    out += "Steering\n";
    const std::vector<const StationTrace *> traces = steering.traces();
    if (traces.empty()) out += "  no station was steered\n";
    for (const StationTrace *traced : traces) {
        pieces.pass_on_when_full();
        const StationTrace &trace = *traced;
        const Mac station = trace.station;
        out += "  station ";
        append_mac(out, station);
        out += '\n';
        // Starts afresh for each station. The first event shows its full time and later ones the
        // distance to the event just before: events at 10, 12 and 15 s give steps of 2 s and 3 s,
        // not 2 s and 5 s.
        const SteerEvent *previous = nullptr;
        for (const SteerEvent &e : trace.events) {
            out += "    packet ";
            append_decimal(out, e.seen.packet);
            out += "  ";
            if (previous == nullptr) {
                append_text_time(out, e.seen.time);
            } else {
                out += '+';
                append_seconds(out, e.seen.time - previous->seen.time);
                out += " s";
            }
            out += "  ";
            append_steer_event_text(out, e);
            out += '\n';
            previous = &e;
        }
        for (const SteerEvent &e : trace.events) {
            if (e.kind != SteerKind::steering_request) continue;
            out += "    request of packet ";
            append_decimal(out, e.seen.packet);
            out += ": ";
            // Each case ends the line itself, so a new outcome needs its own case with a newline.
            switch (e.outcome) {
                case SteerOutcome::moved:
                    out += "moved to a target BSS " + seconds_text(e.moved_after) + " s later\n";
                    break;
                case SteerOutcome::moved_elsewhere:
                    out += "moved to a BSS it was not steered to " + seconds_text(e.moved_after) +
                           " s later\n";
                    break;
                case SteerOutcome::stayed:
                    out += "still on the source BSS when last reported\n";
                    break;
                case SteerOutcome::waiting:
                    out += "not seen on any BSS since\n";
                    break;
            }
        }
    }
}

}  // namespace

// The bits of parts select the sections. The message count at the top and the note on entries not
// kept are written whatever the selection.
void write_text(HandedText &all, const Analysis &a, unsigned parts) {
    // The lines of the logs, of some 120 chars each, are most of a report: room for them at
    // once spares the doublings, each of which touched every byte again.
    size_t lines = 0;
    if ((parts & kConversations) != 0) {
        lines += a.conversations().problems().size() + a.conversations().pairs().size();
    }
    if ((parts & kMap) != 0) lines += a.map().changes().size() + a.map().contradictions().size();
    // Two lines per event is a generous count: one in the timeline and, for requests, one more for
    // the outcome.
    if ((parts & kSteering) != 0) lines += 2 * a.steering().events();
    // An estimate, not a limit: 1000 lines reserve 4096 + 128000 = 132096 bytes.
    all.reserve(4096 + 128 * lines);
    Pieces pieces(all);
    std::string &out = pieces.text();
    out += std::to_string(a.messages()) + " messages";
    // With no messages there is no first or last time to show.
    if (a.messages() != 0) {
        out += ", ";
        append_text_time(out, a.first().time);
        out += " to ";
        append_text_time(out, a.last().time);
    }
    out += '\n';
    if ((parts & kConversations) != 0) conversations_text(pieces, a.conversations());
    if ((parts & kMap) != 0) map_text(pieces, a.map());
    if ((parts & kSteering) != 0) steering_text(pieces, a.steering());
    // Adds up the counts of all three parts, including those that the selection left out of the
    // report.
    const uint64_t not_kept = a.conversations().not_logged() +
                              a.conversations().problems_not_kept() + a.conversations().let_go() +
                              a.map().not_kept() + a.steering().not_kept();
    if (not_kept != 0) {
        out += std::to_string(not_kept) +
               " entries beyond the limits were counted but not kept (see not_kept in --json)\n";
    }
    // Delivers the remainder; without this a report shorter than one piece would come out empty.
    pieces.pass_on();
}

}  // namespace corvex::analysis
