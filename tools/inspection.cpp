#include "inspection.h"

#include <cstdio>

#include "divergences.h"
#include "map2.h"
#include "names.h"

namespace corvex::tool {
namespace {

constexpr uint16_t kWscMessage = 0x0009;

// The lines of a report that the library handed over, which is then released.
std::vector<std::string> lines(char *report) {
    std::vector<std::string> out;
    if (report == nullptr) return out;
    const char *at = report;
    while (*at != '\0') {
        const char *end = at;
        while (*end != '\0' && *end != '\n') ++end;
        if (end != at) out.emplace_back(at, end);
        at = *end == '\n' ? end + 1 : end;
    }
    corvex_json_free(report);
    return out;
}

TlvInspection inspect_tlv(std::span<const uint8_t> wire) {
    TlvInspection t;
    t.wire = wire;
    char *reason = nullptr;
    t.verdict = corvex_tlv_check(wire.data(), wire.size(), &t.differs_at, &reason);
    if (reason != nullptr) {
        t.reason = reason;
        corvex_json_free(reason);
    }
    t.divergence = layout_divergence(wire[0]);
    return t;
}

}  // namespace

Inspection inspect(const Message &message) {
    Inspection in;
    in.message = &message;
    in.delivery = delivery_notes(message);
    for (std::span<const uint8_t> wire : message_tlvs(message)) in.tlvs.push_back(inspect_tlv(wire));

    const std::span<const uint8_t> bytes = message.bytes;
    in.known_type = map_validate_type(message.type());  // silent, unlike the type's rules
    for (uint8_t profile = 1; profile <= 2; ++profile) {
        char *report = nullptr;
        ProfileInspection &p = in.profiles[profile - 1];
        p.satisfied = corvex_cmdu_validate(bytes.data(), bytes.size(), profile, &report);
        p.broken = lines(report);
        if (!in.known_type) break;  // no rules under either profile: one word says so
        // Words that concern the whole message (too many TLVs) come without the profile.
        const std::string which = "profile " + std::to_string(profile);
        for (std::string &rule : p.broken) {
            if (rule.compare(0, which.size(), which) != 0) rule = which + ": " + rule;
        }
    }
    if (!in.known_type && !in.profiles[0].broken.empty()) in.unknown_type = in.profiles[0].broken[0];
    if (message.type() == kWscMessage) {
        uint8_t profile = 0xFF;
        corvex_cmdu_detect_profile(bytes.data(), bytes.size(), &profile, &in.wsc_form, nullptr);
    }
    return in;
}

bool Inspection::clean() const {
    for (const DeliveryNote &note : delivery) {
        if (note.fault) return false;
    }
    for (const TlvInspection &t : tlvs) {
        if (t.verdict != CORVEX_TLV_SAME) return false;
    }
    return profiles[0].satisfied || profiles[1].satisfied;
}

std::vector<std::string> Inspection::failures() const {
    std::vector<std::string> out;
    for (const DeliveryNote &note : delivery) {
        if (note.fault) out.emplace_back(note.kind);
    }
    if (!known_type) {
        out.push_back(unknown_type);
    } else if (!profiles[0].satisfied && !profiles[1].satisfied) {
        for (const ProfileInspection &p : profiles) out.insert(out.end(), p.broken.begin(), p.broken.end());
    }
    for (const TlvInspection &t : tlvs) {
        if (t.verdict == CORVEX_TLV_SAME) continue;
        std::string said = tlv_label(t.type()) + " ";
        if (t.verdict == CORVEX_TLV_DIFFERS) {
            said += "re-encodes to other bytes";  // the offset differs from one TLV to the next
        } else {
            said += verdict_text(t);
        }
        out.push_back(said);
    }
    return out;
}

bool Inspection::carries(uint8_t tlv_type) const {
    for (const TlvInspection &t : tlvs) {
        if (t.type() == tlv_type) return true;
    }
    return false;
}

std::string verdict_text(const TlvInspection &t) {
    switch (t.verdict) {
    case CORVEX_TLV_SAME:
        return "re-encodes to the same bytes";
    case CORVEX_TLV_DIFFERS:
        return "re-encodes to other bytes, from offset " + std::to_string(t.differs_at);
    case CORVEX_TLV_UNENCODABLE:
        return "decodes, but does not encode" + (t.reason.empty() ? "" : ": " + t.reason);
    case CORVEX_TLV_UNDECODABLE:
        break;
    }
    return "does not decode" + (t.reason.empty() ? "" : ": " + t.reason);
}

const char *verdict_word(corvex_tlv_verdict verdict) {
    switch (verdict) {
    case CORVEX_TLV_SAME:
        return "same";
    case CORVEX_TLV_DIFFERS:
        return "differs";
    case CORVEX_TLV_UNENCODABLE:
        return "unencodable";
    case CORVEX_TLV_UNDECODABLE:
        break;
    }
    return "undecodable";
}

}  // namespace corvex::tool
