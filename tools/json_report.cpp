// JSON Lines: one object per message. The message's header and TLVs are under the names
// that `corvex build` and the JSON library read back; what the tool adds (where and when it
// was seen, how it came, the verdicts) sits beside them under names of its own.
#include "cmdu_header.h"
#include "corvex/json.h"
#include "envelope.h"
#include "formatting.h"
#include "json_text.h"
#include "map2.h"
#include "names.h"
#include "reports.h"
#include "text_writers.h"

namespace corvex::tool {
namespace {

void key(std::string &out, std::string_view name) {
    append_json_key(out, name);
}

void strings(std::string &out, const std::vector<std::string> &list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i != 0) out += ',';
        append_json_string(out, list[i]);
    }
    out += ']';
}

void strings(std::string &out, const Lines &list) {
    out += '[';
    bool first = true;
    for (const std::string_view line : list) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, line);
    }
    out += ']';
}

void mac_or_null(std::string &out, const uint8_t *mac) {
    if (mac != nullptr) {
        out += '"';
        text::append_mac(out, mac);
        out += '"';
    } else {
        out += "null";
    }
}

void where_and_when(std::string &out, const Inspection &in) {
    const Message &m = *in.message;
    const MessageHead &f = m.frame;
    out += "{\"";
    out += envelope::kPacket;
    out += "\":" + std::to_string(m.first_packet);
    key(out, envelope::kTime);
    out += '"';
    in.append_time(out, true);
    out += '"';
    key(out, envelope::kSource);
    mac_or_null(out, f.source);
    key(out, envelope::kDestination);
    mac_or_null(out, f.destination);
    if (f.cooked) {
        key(out, envelope::kCooked);
        append_json_string(out, f.cooked);
    }
    // A plain 802.1Q tag is its id; one with a priority, DEI or another TPID says all of it.
    key(out, envelope::kVlan);
    out += '[';
    for (uint8_t i = 0; i < f.vlan_count; ++i) {
        if (i != 0) out += ',';
        const VlanTag &tag = f.vlan_tags[i];
        if (tag.plain()) {
            out += std::to_string(f.vlan_ids[i]);
            continue;
        }
        out += "{\"id\":" + std::to_string(f.vlan_ids[i]) +
               ",\"priority\":" + std::to_string(tag.priority) +
               ",\"dei\":" + (tag.dei ? "true" : "false") +
               ",\"tpid\":" + std::to_string(tag.tpid) + '}';
    }
    out += ']';
}

// The message's header, through the description the JSON library reads it back by.
struct HeaderWriter {
    std::string &out;

    template <class T>
    bool number(const text::HeaderNumber &n, T value) {
        key(out, n.key);
        text::append_decimal(out, value);
        return true;
    }
    bool type_name(const char *name_key, uint16_t type) {
        if (const char *name = corvex_cmdu_type_name(type)) {
            key(out, name_key);
            append_json_string(out, name);
        }
        return true;
    }
    bool flag(const char *flag_key, bool value) {
        key(out, flag_key);
        out += value ? "true" : "false";
        return true;
    }
};

void header(std::string &out, const Message &m) {
    HeaderWriter writer{out};
    const text::CmduHeader h = text::header_of(m.bytes.data());
    text::walk_header(writer, h);
}

void delivery(std::string &out, const Inspection &in) {
    const Message &m = *in.message;
    key(out, envelope::kFragments);
    out += '[';
    for (size_t i = 0; i < m.fragments.size(); ++i) {
        if (i != 0) out += ',';
        out += "{\"id\":" + std::to_string(m.fragments[i].id) +
               ",\"packet\":" + std::to_string(m.fragments[i].packet) + "}";
    }
    out += ']';
    key(out, envelope::kMissingFragments);
    out += '[';
    for (size_t i = 0; i < m.missing.size(); ++i) {
        if (i != 0) out += ',';
        out += std::to_string(m.missing[i]);
    }
    out += ']';
    key(out, envelope::kLastFragmentSeen);
    out += m.last_fragment_seen ? "true" : "false";
    std::vector<std::string> notes;
    for (const DeliveryNote &note : in.delivery) notes.push_back(note.text);
    key(out, envelope::kNotes);
    strings(out, notes);
}

void verdicts(std::string &out, const Inspection &in) {
    for (int i = 0; i < 2; ++i) {
        key(out, i == 0 ? envelope::kProfile1 : envelope::kProfile2);
        const MessageRules &r = *in.rules;
        out += r.profiles[i].satisfied ? "{\"satisfied\":true,\"broken\":"
                                       : "{\"satisfied\":false,\"broken\":";
        strings(out, r.known_type || i == 0 ? r.profiles[i].broken : r.profiles[0].broken);
        out += '}';
    }
    if (in.rules->rule_set == CORVEX_RULES_1905) {
        key(out, envelope::kIeee1905);
        out += in.rules->ieee1905.satisfied ? "{\"satisfied\":true,\"broken\":"
                                            : "{\"satisfied\":false,\"broken\":";
        strings(out, in.rules->ieee1905.broken);
        out += '}';
    }
    if (in.message->type() == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC && in.rules->wsc_form <= 1) {
        key(out, envelope::kWscForm);
        out += in.rules->wsc_form == 0 ? "\"agent\"" : "\"controller\"";
    }
    key(out, envelope::kVerdict);
    out += in.clean() ? "\"clean\"" : "\"failed\"";
    key(out, envelope::kFailures);
    out += '[';
    bool first = true;
    in.for_each_failure([&out, &first](std::string_view reason) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, reason);
    });
    out += ']';
}

}  // namespace

void append_message_json(std::string &out, const Inspection &in) {
    where_and_when(out, in);
    header(out, *in.message);
    delivery(out, in);
    verdicts(out, in);
    key(out, "tlvs");
    out += '[';
    for (size_t i = 0; i < in.tlvs.size(); ++i) {
        if (i != 0) out += ',';
        in.tlvs[i].append_json(out);
    }
    out += "]}";
}

namespace {

class JsonReport : public Report {
  public:
    explicit JsonReport(Sink &sink) : sink_(sink) {}

    void message(const Inspection &in) override {
        append_message_json(sink_.text(), in);
        sink_.text() += '\n';
        sink_.message_done();
    }

    void finish(const Counts &) override {}

  private:
    Sink &sink_;
};

}  // namespace

std::unique_ptr<Report> make_json_report(Sink &sink) {
    return std::make_unique<JsonReport>(sink);
}

}  // namespace corvex::tool
