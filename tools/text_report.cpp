// The indented text: a head line per message, its verdicts, then every TLV with its fields.
#include <cstdio>

#include "formatting.h"
#include "names.h"
#include "reports.h"

namespace corvex::tool {
namespace {

constexpr uint16_t kWscMessage = 0x0009;
constexpr unsigned kFieldIndent = 6;

void head(std::string &out, const Inspection &in) {
    const Message &m = *in.message;
    const CmduFragment &f = m.frame;
    out += "packet " + std::to_string(m.first_packet) + "  " +
           time_text(m.seconds, m.microseconds, false) + "  ";
    out += f.source ? mac_text(*f.source) : "?";
    out += " > ";
    if (f.destination) out += mac_text(*f.destination);
    if (f.cooked) out += std::string("(") + direction_text(*f.cooked) + ")";
    for (uint8_t i = 0; i < f.vlan_count; ++i) {
        out += i == 0 ? "  vlan " : ".";
        out += std::to_string(f.vlan_ids[i]);
    }
    out += in.clean() ? "  clean\n" : "  FAILED\n";

    out += "  " + message_label(m.type()) + "  mid " + std::to_string(m.mid());
    if (m.relay()) out += "  relayed";
    if (m.fragments.size() + m.missing.size() > 1 || !m.last_fragment_seen) {
        out += "  fragments";
        for (size_t i = 0; i < m.fragments.size(); ++i) {
            out += i == 0 ? " " : ", ";
            out += std::to_string(m.fragments[i].id) + " (packet " +
                   std::to_string(m.fragments[i].packet) + ")";
        }
    }
    out += '\n';
    for (const DeliveryNote &note : in.delivery) out += "  note: " + note.text + "\n";
}

void profiles(std::string &out, const Inspection &in) {
    if (!in.known_type) {
        out += "  profiles: " + in.unknown_type + "\n";
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const ProfileInspection &p = in.profiles[i];
        if (p.satisfied) {
            out += "  profile " + std::to_string(i + 1) + ": satisfied";
            if (in.message->type() == kWscMessage && in.wsc_form <= 1) {
                out += in.wsc_form == 0 ? ", agent form" : ", controller form";
            }
            out += '\n';
        }
        for (const std::string &rule : p.broken) out += "  " + rule + "\n";
    }
}

class TextReport : public Report {
  public:
    TextReport(Sink &sink, bool fields) : sink_(sink), fields_(fields) {}

    void message(const Inspection &in) override {
        std::string &out = sink_.text();
        head(out, in);
        profiles(out, in);
        for (const TlvInspection &t : in.tlvs) {
            out += "  " + tlv_label(t.type()) + "  length " + std::to_string(t.length()) + "  " +
                   verdict_text(t) + "\n";
            if (t.divergence != nullptr) out += "    note: " + std::string(t.divergence) + "\n";
            if (fields_) field_lines(out, t);
        }
        out += '\n';
        sink_.message_done();
    }

    void finish(const Counts &) override {}

  private:
    static void field_lines(std::string &out, const TlvInspection &t) {
        char *error = nullptr;
        char *text = corvex_tlv_to_text(t.wire.data(), t.wire.size(), kFieldIndent, &error);
        if (text != nullptr && *text != '\0') out += std::string(text) + "\n";
        if (error != nullptr) out += std::string(kFieldIndent, ' ') + error + "\n";
        corvex_json_free(text);
        corvex_json_free(error);
    }

    Sink &sink_;
    bool fields_;
};

}  // namespace

std::unique_ptr<Report> make_text_report(Sink &sink, bool fields) {
    return std::make_unique<TextReport>(sink, fields);
}

}  // namespace corvex::tool
