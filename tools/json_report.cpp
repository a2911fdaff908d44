// JSON Lines: one object per message. The message's header and TLVs are under the names
// that `corvex build` and the JSON library read back; what the tool adds (where and when it
// was seen, how it came, the verdicts) sits beside them under names of its own.
#include <cstring>
#include <vector>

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

// A broken rule as it was written under its profile, where the failures find it again: the
// same line of the rules' text is the same JSON string, so it is copied, not escaped anew.
struct WrittenRule {
    const char *line;  // where the line lies in its MessageRules' text
    size_t size;
    size_t begin;  // its JSON string within the output
    size_t end;
};

void strings(std::string &out, const Lines &list, std::vector<WrittenRule> &written) {
    out += '[';
    bool first = true;
    for (const std::string_view line : list) {
        if (!first) out += ',';
        first = false;
        const size_t begin = out.size();
        append_json_string(out, line);
        written.push_back({line.data(), line.size(), begin, out.size()});
    }
    out += ']';
}

// `reason` as a JSON string, copied from where the same line was written already.
void failure(std::string &out, std::string_view reason, const std::vector<WrittenRule> &written) {
    for (const WrittenRule &w : written) {
        if (w.line != reason.data() || w.size != reason.size()) continue;
        const size_t at = out.size();
        out.resize(at + (w.end - w.begin));
        std::memcpy(out.data() + at, out.data() + w.begin, w.end - w.begin);
        return;
    }
    append_json_string(out, reason);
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
    thread_local std::vector<WrittenRule> written;  // its storage kept from one message on
    written.clear();
    for (int i = 0; i < 2; ++i) {
        key(out, i == 0 ? envelope::kProfile1 : envelope::kProfile2);
        const MessageRules &r = *in.rules;
        out += r.profiles[i].satisfied ? "{\"satisfied\":true,\"broken\":"
                                       : "{\"satisfied\":false,\"broken\":";
        strings(out, r.known_type || i == 0 ? r.profiles[i].broken : r.profiles[0].broken, written);
        out += '}';
    }
    if (in.rules->rule_set == CORVEX_RULES_1905) {
        key(out, envelope::kIeee1905);
        out += in.rules->ieee1905.satisfied ? "{\"satisfied\":true,\"broken\":"
                                            : "{\"satisfied\":false,\"broken\":";
        strings(out, in.rules->ieee1905.broken, written);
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
        failure(out, reason, written);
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
