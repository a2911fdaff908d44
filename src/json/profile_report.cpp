#include "json/profile_report.h"

#include <array>
#include <cstdio>

#include "cmdu/table.h"
#include "extended/rules.h"
#include "json/diagnostics.h"
#include "json/formats.h"
#include "map2.h"
#include "tlv_lookup.h"

namespace corvex::json {
namespace {

using Tally = std::array<unsigned, 256>;

Tally tally(const std::vector<const uint8_t *> &tlvs) {
    Tally counts{};
    for (const uint8_t *tlv : tlvs) ++counts[tlv[0]];
    return counts;
}

bool passes(uint8_t rule, unsigned n) {
    switch (rule) {
        case TLIST_INVALID:
        case TLIST_EMPTY:
            return n == 0;
        case TLIST_ZEROORMORE_TLVS:
            return true;
        case TLIST_ZEROORONE_TLV:
            return n <= 1;
        case TLIST_ONE_TLV:
            return n == 1;
        case TLIST_ONEORMORE_TLVS:
            return n >= 1;
        default:
            return false;
    }
}

const char *wanted(uint8_t rule) {
    switch (rule) {
        case TLIST_INVALID:
            return "not listed for this message";
        case TLIST_EMPTY:
            return "not wanted";
        case TLIST_ZEROORONE_TLV:
            return "wanted at most once";
        case TLIST_ONE_TLV:
            return "wanted once";
        case TLIST_ONEORMORE_TLVS:
            return "wanted at least once";
        default:
            return "never wanted";
    }
}

// "profile 2: 0xB3 MAP_TLV_PROFILE2_AP_CAPABILITY wanted once, seen 0 times"
void add_line(std::string &out, uint8_t profile, const char *form, uint8_t type, uint8_t rule,
              unsigned n) {
    const char *name = tlv_name_for(type);
    char line[160];
    std::snprintf(line, sizeof line, "profile %u%s: 0x%02X %s %s, seen %u time%s\n", profile, form,
                  type, name != nullptr ? name : "(unknown type)", wanted(rule), n,
                  n == 1 ? "" : "s");
    out += line;
}

// The rules of the two forms of the WSC message, which the table does not hold.
struct WscRule {
    uint8_t type;
    uint8_t rule;
    bool profile2_only;
};
constexpr WscRule kAgentForm[] = {
    {MAP_TLV_AP_RADIO_BASIC_CAPABILITIES, TLIST_ONE_TLV, false},
    {TLV_TYPE_WSC, TLIST_ONE_TLV, false},
    {MAP_TLV_PROFILE2_AP_CAPABILITY, TLIST_ONE_TLV, true},
    {MAP_TLV_AP_RADIO_ADV_CAPABILITY, TLIST_ONE_TLV, true},
};
constexpr WscRule kControllerForm[] = {
    {MAP_TLV_AP_RADIO_IDENTIFIER, TLIST_ONE_TLV, false},
    {TLV_TYPE_WSC, TLIST_ONEORMORE_TLVS, false},
    {MAP_TLV_DEFAULT_8021Q_SETTINGS, TLIST_ZEROORONE_TLV, true},
    {MAP_TLV_TRAFFIC_SEPARATION_POLICY, TLIST_ZEROORONE_TLV, true},
};

template <size_t N>
void wsc_lines(std::string &out, const Tally &counts, uint8_t profile, const char *form,
               const WscRule (&rules)[N]) {
    for (const WscRule &r : rules) {
        if (r.profile2_only && profile != 2) continue;
        if (!passes(r.rule, counts[r.type]))
            add_line(out, profile, form, r.type, r.rule, counts[r.type]);
    }
}

void broken_rules(uint16_t type, const Tally &counts, uint8_t profile, std::string &out) {
    if (type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        wsc_lines(out, counts, profile, " agent form", kAgentForm);
        wsc_lines(out, counts, profile, " controller form", kControllerForm);
        return;
    }
    const int8_t row = get_map_cmdu_index(type);
    for (unsigned t = 0; t < 256; ++t) {
        const auto tlv_type = static_cast<uint8_t>(t);
        const uint8_t rule = profile == 1
                                 ? get_tlv_tally_profile1(static_cast<uint8_t>(row), tlv_type)
                                 : get_tlv_tally_profile2(static_cast<uint8_t>(row), tlv_type);
        if (!passes(rule, counts[t])) add_line(out, profile, "", tlv_type, rule, counts[t]);
    }
}

cmdu_stream stream_of(uint16_t type, const std::vector<const uint8_t *> &tlvs) {
    cmdu_stream stream{};
    stream.message_type = type;
    stream.nbr_tlv_streams = static_cast<uint8_t>(tlvs.size());
    // The routines take mutable pointers; they only read through them.
    stream.tlv_stream_list = const_cast<uint8_t **>(tlvs.data());
    return stream;
}

bool known(uint16_t type, const std::vector<const uint8_t *> &tlvs, std::string &broken) {
    if (get_map_cmdu_index(type) < 0) {
        char line[64];
        std::snprintf(line, sizeof line, "0x%04X is not a Multi-AP message type\n", type);
        broken = line;
        return false;
    }
    if (tlvs.size() > 255) {
        broken = std::to_string(tlvs.size()) + " TLVs, more than a message can list (255)\n";
        return false;
    }
    return true;
}

}  // namespace

CmduRules rules_of(uint16_t type) {
    if (get_map_cmdu_index(type) >= 0) return CmduRules::profiles;
    return extended::base_row(type) != nullptr ? CmduRules::ieee1905 : CmduRules::none;
}

bool check_1905(uint16_t type, const std::vector<const uint8_t *> &tlvs, std::string &broken) {
    const extended::BaseRow *row = extended::base_row(type);
    if (row == nullptr) {
        char line[64];
        std::snprintf(line, sizeof line, "0x%04X has no 1905.1 rules of its own\n", type);
        broken = line;
        return false;
    }
    return extended::check_base(*row, tlvs, tlv_name_for, broken);
}

bool check_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t profile,
                   std::string &broken) {
    broken.clear();
    if (profile == 0) return check_1905(type, tlvs, broken);
    if (profile != 1 && profile != 2) {
        broken = "profile " + std::to_string(profile) + " does not exist\n";
        return false;
    }
    if (!known(type, tlvs, broken)) return false;
    const cmdu_stream stream = stream_of(type, tlvs);
    bool satisfied = map_validate_cmdu_stream(&stream, profile, false);
    if (type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        satisfied = satisfied || map_validate_cmdu_stream(&stream, profile, true);
    }
    take_diagnostics();
    if (!satisfied) broken_rules(type, tally(tlvs), profile, broken);
    return satisfied;
}

bool detect_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t &profile,
                    uint8_t &mode, std::string &broken) {
    broken.clear();
    profile = 0xFF;
    mode = 0xFF;
    if (!known(type, tlvs, broken)) return false;
    const cmdu_stream stream = stream_of(type, tlvs);
    const bool found = map_get_profile_mode_cmdu_stream(&stream, &profile, &mode);
    take_diagnostics();
    if (!found) {
        const Tally counts = tally(tlvs);
        broken_rules(type, counts, 1, broken);
        broken_rules(type, counts, 2, broken);
    }
    return found;
}

}  // namespace corvex::json
