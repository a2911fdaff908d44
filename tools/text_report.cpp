// The indented text: a head line per message, its verdicts, then every TLV with its fields.
#include <cstdio>

#include "formatting.h"
#include "map2.h"
#include "names.h"
#include "reports.h"
#include "text_writers.h"

namespace corvex::tool {
namespace {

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
    for (uint8_t i = 0; i < f.vlan_count; ++i) {
        out += i == 0 ? "  vlan " : ".";
        text::append_decimal(out, f.vlan_ids[i]);
        const VlanTag &tag = f.vlan_tags[i];
        if (tag.plain()) continue;
        out += " (priority ";
        text::append_decimal(out, tag.priority);
        if (tag.dei) out += ", drop eligible";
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

void profiles(std::string &out, const Inspection &in) {
    const MessageRules &r = *in.rules;
    if (r.rule_set == CORVEX_RULES_1905) {
        if (r.ieee1905.satisfied) out += "  1905.1: satisfied\n";
        for (const std::string &rule : r.ieee1905.broken) {
            out += "  ";
            out += rule;
            out += '\n';
        }
        return;
    }
    if (in.no_rules()) {
        out += "  rules: none for this message type\n";
        return;
    }
    if (!r.known_type) {
        out += "  profiles: ";
        out += r.unknown_type;
        out += '\n';
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const ProfileInspection &p = r.profiles[i];
        if (p.satisfied) {
            out += i == 0 ? "  profile 1: satisfied" : "  profile 2: satisfied";
            if (in.message->type() == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC && r.wsc_form <= 1) {
                out += r.wsc_form == 0 ? ", agent form" : ", controller form";
            }
            out += '\n';
        }
        for (const std::string &rule : p.broken) {
            out += "  ";
            out += rule;
            out += '\n';
        }
    }
}

class TextReport : public Report {
  public:
    explicit TextReport(Sink &sink) : sink_(sink) {}

    void message(const Inspection &in) override {
        std::string &out = sink_.text();
        head(out, in);
        profiles(out, in);
        for (const TlvInspection &t : in.tlvs) t.append_text(out);
        out += '\n';
        sink_.message_done();
    }

    void finish(const Counts &) override {}

  private:
    Sink &sink_;
};

}  // namespace

std::unique_ptr<Report> make_text_report(Sink &sink) {
    return std::make_unique<TextReport>(sink);
}

}  // namespace corvex::tool
