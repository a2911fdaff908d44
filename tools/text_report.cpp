// The indented text: a head line per message, its verdicts, then every TLV with its fields;
// a line counting what was shown closes it.
#include <cstdio>

#include "formatting.h"
#include "map2.h"
#include "names.h"
#include "reports.h"
#include "tally.h"
#include "text_writers.h"

namespace corvex::tool {
namespace {

// Writes each message as it arrives: head gives the identifying lines and delivery notes, profiles
// the rule verdicts, then the TLVs append their own text and a blank line ends the block. All of
// it goes into the sink's text, and message_done is called once the block is complete. Between
// messages only the tally is kept, which finish prints as the closing line. profiles and not_kept
// share one pending line, flushed by end_line, so short verdicts can sit side by side.
void head(std::string &out, const Inspection &in) {
    const Message &m = *in.message;
    const MessageHead &f = m.frame;
    out += "packet ";
    text::append_decimal(out, m.first_packet);
    out += "  ";
    in.append_time(out, false);
    out += "  ";
    if (f.source) {
        text::append_mac(out, f.source);
    } else {
        out += '?';
    }
    out += " > ";
    if (f.destination) text::append_mac(out, f.destination);
    if (f.cooked) {
        out += '(';
        out += f.cooked;
        out += ')';
    }
    // Stacked tags are joined by dots: ids 10 and 20 read "vlan 10.20". Details follow in brackets
    // only for a tag that is not plain.
    for (uint8_t i = 0; i < f.vlan_count; ++i) {
        out += i == 0 ? "  vlan " : ".";
        text::append_decimal(out, f.vlan_ids[i]);
        const VlanTag &tag = f.vlan_tags[i];
        if (tag.plain()) continue;
        out += " (priority ";
        text::append_decimal(out, tag.priority);
        if (tag.dei) out += ", drop eligible";
        // 0x8100 is the usual 802.1Q tag type, so only another one is worth showing. With four hex
        // digits the text takes 13 characters and a terminator, within the 16 bytes.
        if (tag.tpid != 0x8100) {
            char tpid[16];
            std::snprintf(tpid, sizeof tpid, ", TPID 0x%04x", tag.tpid);
            out += tpid;
        }
        out += ')';
    }
    out += in.clean() ? "  clean\n  " : "  FAILED\n  ";

    append_message_label(out, m.type());
    out += "  mid ";
    text::append_decimal(out, m.mid());
    if (m.relay()) out += "  relayed";
    // A message complete in one fragment (1 + 0, last one seen) prints no list. Entries in missing
    // count towards this test but are not listed themselves, so a gap shows only as a skipped id.
    if (m.fragments.size() + m.missing.size() > 1 || !m.last_fragment_seen) {
        out += "  fragments";
        for (size_t i = 0; i < m.fragments.size(); ++i) {
            out += i == 0 ? " " : ", ";
            text::append_decimal(out, m.fragments[i].id);
            out += " (packet ";
            text::append_decimal(out, m.fragments[i].packet);
            out += ')';
        }
    }
    out += '\n';
    for (const DeliveryNote &note : in.delivery) {
        out += "  note: ";
        out += note.text;
        out += '\n';
    }
}

// A rule's words without the rules they belong to ("profile 2: ", "1905.1: "): the line
// names them once.
std::string_view rule_words(std::string_view rule, std::string_view rules) {
    // With rules "profile 2", the rule "profile 2: X" becomes "X"; the 2 is the length of the
    // colon and space. A rule without that exact prefix is returned whole. The result is a view
    // into the rule's own text, not a copy.
    if (rule.starts_with(rules) && rule.substr(rules.size()).starts_with(": ")) {
        rule.remove_prefix(rules.size() + 2);
    }
    return rule;
}

void end_line(std::string &out, std::string &line) {
    // Makes a second flush harmless: profiles ends with one even when not_kept has already written
    // the line.
    if (line.empty()) return;
    out += "  ";
    out += line;
    out += '\n';
    line.clear();
}

// Continues `line` with "RULES: not kept: RULE", or "RULES: not kept:" and the rules broken
// listed below it when there are several, and ends it.
void not_kept(std::string &out, std::string &line, std::string_view rules, const Lines &broken) {
    if (!line.empty()) line += "; ";
    line += rules;
    line += ": not kept";
    if (broken.single()) {
        line += ": ";
        line += rule_words(broken.front(), rules);
        end_line(out, line);
        return;
    }
    // With no broken rules recorded the line ends at "not kept", without a colon that would
    // promise a list.
    if (!broken.empty()) line += ':';
    end_line(out, line);
    for (const std::string_view rule : broken) {
        out += "    ";
        out += rule_words(rule, rules);
        out += '\n';
    }
}

// Which rules a message keeps, then which it does not and why: "profile 2: kept; profile 1:
// not kept: RULE"; the 1905.1 rules for a base message that no profile describes.
void profiles(std::string &out, const Inspection &in) {
    const MessageRules &r = *in.rules;
    std::string line;
    if (r.rule_set == CORVEX_RULES_1905) {
        if (r.ieee1905.satisfied) {
            out += "  1905.1: kept\n";
        } else {
            not_kept(out, line, "1905.1", r.ieee1905.broken);
        }
        return;
    }
    if (in.no_rules()) {
        out += "  rules: none for this message type\n";
        return;
    }
    // One line answers for both profiles, and the return keeps the per-profile results below from
    // being read.
    if (!r.known_type) {
        out += "  profiles 1 and 2: not kept: ";
        out += r.unknown_type;
        out += '\n';
        return;
    }
    if (r.profiles[0].satisfied && r.profiles[1].satisfied) {
        line = "profiles 1 and 2: kept";
    } else if (r.profiles[0].satisfied || r.profiles[1].satisfied) {
        line = r.profiles[0].satisfied ? "profile 1: kept" : "profile 2: kept";
    }
    // The form is added only when at least one profile is kept, as the line is empty otherwise. A
    // wsc_form above 1 adds nothing.
    if (!line.empty() && in.message->type() == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC &&
        r.wsc_form <= 1) {
        line += r.wsc_form == 0 ? ", agent form" : ", controller form";
    }
    // Index 0 is profile 1. If only profile 2 is kept, the pending "profile 2: kept" is continued
    // with profile 1's failure. If both fail, the first call flushes its line and the second
    // starts a new one.
    for (int i = 0; i < 2; ++i) {
        if (!r.profiles[i].satisfied) {
            not_kept(out, line, i == 0 ? "profile 1" : "profile 2", r.profiles[i].broken);
        }
    }
    // Has something left to write only when both profiles are kept.
    end_line(out, line);
}

class TextReport : public Report {
  public:
    explicit TextReport(Sink &sink) : sink_(sink) {}

    void message(const Inspection &in) override {
        tally_.add(in);
        std::string &out = sink_.text();
        head(out, in);
        profiles(out, in);
        for (const TlvInspection &t : in.tlvs) t.append_text(out);
        out += '\n';
        sink_.message_done();
    }

    // The capture's own counts are ignored; the closing line covers just the messages passed to
    // message.
    void finish(const Counts &) override {
        sink_.text() += tally_.line();
        sink_.message_done();
    }

  private:
    Sink &sink_;
    Tally tally_;
};

}  // namespace

std::unique_ptr<Report> make_text_report(Sink &sink) {
    return std::make_unique<TextReport>(sink);
}

}  // namespace corvex::tool
