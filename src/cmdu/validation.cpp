// Stream validation and profile detection: the listed TLVs of a CMDU are tallied by type
// and held against the rules of the CMDU type's row, or, for the WSC CMDU, against the
// two forms of the autoconfiguration exchange. Nothing here allocates.
//
// Two ways reach the same answers. The scan visits every type in increasing order and
// names what fails; a stream that passes is decided faster from the types its row lists,
// and only a stream that fails is scanned, for its messages.
#include "cmdu/validation.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "cmdu/table.h"
#include "map2.h"
#include "report.h"

namespace corvex {
namespace {

constexpr const char *kValidate = "map_validate_cmdu_stream";
constexpr const char *kDetect = "map_get_profile_mode_cmdu_stream";
constexpr const char *kInvalidStructure = "Invalid CMDU structure\n";

// One counter per possible type byte, so no type can be counted outside the tally. No rule
// names a type above 0xD0: those are extra TLVs like any other type without a rule. At
// most 255 TLVs are listed, so a counter cannot overflow.
using Tally = std::array<uint8_t, 256>;

// The types that occur in a stream, or that a list names: one bit per type byte.
using TypeSet = std::array<uint64_t, 4>;

constexpr void add(TypeSet &set, uint8_t type) {
    set[type >> 6] |= uint64_t{1} << (type & 63);
}

// False when the list, or an entry of it, is missing.
bool tally_streams(const cmdu_stream &p, Tally &tally, TypeSet &present) {
    if (p.nbr_tlv_streams != 0 && p.tlv_stream_list == nullptr) return false;
    for (size_t i = 0; i < p.nbr_tlv_streams; ++i) {
        const uint8_t *tlv = p.tlv_stream_list[i];
        if (tlv == nullptr) return false;
        ++tally[tlv[0]];
        add(present, tlv[0]);
    }
    return true;
}

bool tally_streams(const cmdu_stream &p, Tally &tally) {
    TypeSet present{};
    return tally_streams(p, tally, present);
}

bool count_passes(uint8_t count, uint8_t rule) {
    switch (rule) {
        case TLIST_INVALID:
        case TLIST_EMPTY:
            return count == 0;
        case TLIST_ZEROORMORE_TLVS:
            return true;
        case TLIST_ZEROORONE_TLV:
            return count <= 1;
        case TLIST_ONE_TLV:
            return count == 1;
        case TLIST_ONEORMORE_TLVS:
            return count >= 1;
        default:
            return false;
    }
}

// The rules of one list by increasing TLV type, so that a scan over all types in order
// meets each rule exactly when it reaches its type, instead of searching the list for
// every type.
struct ScanRules {
    uint8_t size;
    tlv_list by_type[kRuleSlots];
};

constexpr ScanRules sorted(const tlv_list (&list)[kRuleSlots]) {
    ScanRules out{};
    for (const tlv_list &slot : list) {
        if (slot.tlv_type == kEndOfRules) break;
        size_t i = out.size++;
        for (; i > 0 && out.by_type[i - 1].tlv_type > slot.tlv_type; --i) {
            out.by_type[i] = out.by_type[i - 1];
        }
        out.by_type[i] = slot;
    }
    return out;
}

// By row index, then profile 1 and profile 2.
constexpr auto kScanRules = [] {
    std::array<std::array<ScanRules, 2>, kCmduTypes> out{};
    for (size_t i = 0; i < kCmduTypes; ++i) {
        out[i][0] = sorted(CMDU_VALIDATOR_TEMPLATE[i].profile1);
        out[i][1] = sorted(CMDU_VALIDATOR_TEMPLATE[i].profile2);
    }
    return out;
}();

// Visits every TLV type from 0 up with its rule (TLIST_INVALID when the list has none)
// while visit(type, rule) returns true; true when every type was visited.
template <class Visit>
constexpr bool scan(const ScanRules &rules, Visit &&visit) {
    size_t next = 0;
    for (unsigned type = 0; type <= 0xFF; ++type) {
        uint8_t rule = TLIST_INVALID;
        if (next < rules.size && rules.by_type[next].tlv_type == type) {
            rule = rules.by_type[next++].count;
        }
        if (!visit(static_cast<uint8_t>(type), rule)) return false;
    }
    return true;
}

// The scan hands out, for every row, profile and type, the rule the table's own lookup
// finds.
constexpr bool scan_agrees_with_the_table() {
    for (size_t i = 0; i < kCmduTypes; ++i) {
        const cmdu_tlv_association &row = CMDU_VALIDATOR_TEMPLATE[i];
        for (size_t profile = 0; profile < 2; ++profile) {
            const auto &list = profile == 0 ? row.profile1 : row.profile2;
            const bool same = scan(kScanRules[i][profile], [&](uint8_t type, uint8_t rule) {
                return rule == rule_in(list, type);
            });
            if (!same) return false;
        }
    }
    return true;
}
static_assert(scan_agrees_with_the_table());

// The rules of one list as the quick decision uses them: the set of types the list names
// and, per rule, the counts it allows. Only the four stored rules occur in a list.
struct ListedRules {
    struct Bound {
        uint8_t type;
        uint8_t least;
        uint8_t most;
    };
    TypeSet types;
    uint8_t size;
    Bound bounds[kRuleSlots];
};

constexpr ListedRules listed(const tlv_list (&list)[kRuleSlots]) {
    ListedRules out{};
    for (const tlv_list &slot : list) {
        if (slot.tlv_type == kEndOfRules) break;
        const bool once = slot.count == TLIST_ZEROORONE_TLV || slot.count == TLIST_ONE_TLV;
        const bool needed = slot.count == TLIST_ONE_TLV || slot.count == TLIST_ONEORMORE_TLVS;
        add(out.types, slot.tlv_type);
        out.bounds[out.size++] = {slot.tlv_type, static_cast<uint8_t>(needed ? 1 : 0),
                                  static_cast<uint8_t>(once ? 1 : 0xFF)};
    }
    return out;
}

// By row index, then profile 1 and profile 2.
constexpr auto kListedRules = [] {
    std::array<std::array<ListedRules, 2>, kCmduTypes> out{};
    for (size_t i = 0; i < kCmduTypes; ++i) {
        out[i][0] = listed(CMDU_VALIDATOR_TEMPLATE[i].profile1);
        out[i][1] = listed(CMDU_VALIDATOR_TEMPLATE[i].profile2);
    }
    return out;
}();

// What the scan finds, asking only about the types that occur and the rules of the list:
// a type outside the list occurs not at all, and each rule holds.
bool listed_rules_pass(const Tally &count, const TypeSet &present, size_t row, uint8_t profile) {
    const ListedRules &rules = kListedRules[row][profile - 1];
    for (size_t i = 0; i < present.size(); ++i) {
        if ((present[i] & ~rules.types[i]) != 0) return false;
    }
    for (size_t i = 0; i < rules.size; ++i) {
        const ListedRules::Bound &b = rules.bounds[i];
        if (count[b.type] < b.least || count[b.type] > b.most) return false;
    }
    return true;
}

// Texts by profile, then by rule from TLIST_EMPTY to TLIST_ONEORMORE_TLVS; null where a
// rule cannot fail. The two operations word them differently.
using RuleTexts = std::array<const char *, TLIST_ONEORMORE_TLVS + 1>;

constexpr RuleTexts kValidationTexts[2] = {
    {"TLV(%s) Zero, but |%d| times\n", nullptr, "TLV(%s) ZeroOrOne, but %d times\n",
     "TLV(%s) one, but %d times\n", "TLV(%s) OneorMore, but %d times\n"},
    {"P2 TLV(%s) 0, but |%d| times\n", nullptr, "P2 TLV(%s) ZeroOrOne, but |%d| times\n",
     "P2 TLV(%s) One, but |%d| times\n", "P2 TLV(%s) OneorMore, but |%d| times\n"},
};

constexpr RuleTexts kDetectionTexts[2] = {
    {"TLV(%s) 0, but |%d| times\n", nullptr, "TLV(%s) 0or1, but %d times\n",
     "TLV(%s) one, but %d times\n", "TLV(%s) 1orMore, but %d times\n"},
    {"P2 TLV(%s) 0, but |%d| times\n", nullptr, "P2 TLV(%s) 0or1, but |%d| times\n",
     "P2 TLV(%s) one, but |%d| times\n", "P2 TLV(%s) 1orMore, but |%d| times\n"},
};

// A rule outside the vocabulary fails without a message.
void report_rule(const char *routine, const RuleTexts &texts, uint8_t rule, uint8_t type,
                 uint8_t count) {
    if (rule >= texts.size() || texts[rule] == nullptr) return;
    reportf(routine, __LINE__, texts[rule], map_stringify_tlv_type(type), count);
}

void report_validation_failure(uint8_t profile, uint8_t rule, uint8_t type, uint8_t count) {
    if (rule == TLIST_INVALID) {
        reportf(kValidate, __LINE__, "extra TLV|0x%02x| found |%d| times\n", type, count);
        return;
    }
    report_rule(kValidate, kValidationTexts[profile - 1], rule, type, count);
}

void report_detection_failure(uint8_t profile, uint8_t rule, uint8_t type, uint8_t count) {
    if (rule == TLIST_INVALID) rule = TLIST_EMPTY;
    report_rule(kDetect, kDetectionTexts[profile - 1], rule, type, count);
}

// The WSC CMDU in its two forms: the agent's M1 and the controller's M2 message.
bool agent_form(const Tally &count) {
    return count[MAP_TLV_AP_RADIO_BASIC_CAPABILITIES] == 1 && count[TLV_TYPE_WSC] == 1;
}
bool agent_form_profile2(const Tally &count) {
    return count[MAP_TLV_PROFILE2_AP_CAPABILITY] == 1 &&
           count[MAP_TLV_AP_RADIO_ADV_CAPABILITY] == 1;
}
bool controller_form(const Tally &count) {
    return count[MAP_TLV_AP_RADIO_IDENTIFIER] == 1 && count[TLV_TYPE_WSC] >= 1;
}
bool controller_form_profile2(const Tally &count) {
    return count[MAP_TLV_DEFAULT_8021Q_SETTINGS] <= 1 &&
           count[MAP_TLV_TRAFFIC_SEPARATION_POLICY] <= 1;
}
// Only a profile-2 controller sends the traffic separation settings.
bool controller_form_carries_profile2(const Tally &count) {
    return controller_form_profile2(count) && (count[MAP_TLV_DEFAULT_8021Q_SETTINGS] != 0 ||
                                               count[MAP_TLV_TRAFFIC_SEPARATION_POLICY] != 0);
}

bool wsc_valid(const Tally &count, uint8_t profile, bool controller) {
    if (controller)
        return controller_form(count) && (profile == 1 || controller_form_profile2(count));
    return agent_form(count) && (profile == 1 || agent_form_profile2(count));
}

void set(uint8_t *out, uint8_t value) {
    if (out != nullptr) *out = value;
}

// Which form of the WSC CMDU the stream has, and which profile it was built for; false,
// touching nothing, when it has neither form. When both forms match, the controller's wins.
bool wsc_form(const Tally &count, uint8_t *profile, uint8_t *mode) {
    bool found = false;
    if (agent_form(count)) {
        set(profile, agent_form_profile2(count) ? 2 : 1);
        set(mode, 0);
        found = true;
    }
    if (controller_form(count)) {
        set(profile, controller_form_carries_profile2(count) ? 2 : 1);
        set(mode, 1);
        found = true;
    }
    return found;
}

// Stops at the first failing type, in increasing order of type.
bool rules_pass(const Tally &count, size_t row, uint8_t profile) {
    return scan(kScanRules[row][profile - 1], [&](uint8_t type, uint8_t rule) {
        if (count_passes(count[type], rule)) return true;
        report_validation_failure(profile, rule, type, count[type]);
        return false;
    });
}

// Reports every failing type.
bool rules_pass_reporting_all(const Tally &count, size_t row, uint8_t profile) {
    bool passed = true;
    scan(kScanRules[row][profile - 1], [&](uint8_t type, uint8_t rule) {
        if (!count_passes(count[type], rule)) {
            passed = false;
            report_detection_failure(profile, rule, type, count[type]);
        }
        return true;
    });
    return passed;
}

}  // namespace

bool scan_validate(const cmdu_stream *p, uint8_t profile, bool controller) {
    if (profile == 0 || profile > 2) {
        reportf(kValidate, __LINE__, "profile|%d| not supported\n", profile);
        return false;
    }
    Tally count{};
    if (p == nullptr || !tally_streams(*p, count)) {
        report(kValidate, __LINE__, kInvalidStructure);
        return false;
    }
    const int8_t row = get_map_cmdu_index(p->message_type);
    if (row < 0) return false;
    if (p->message_type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        return wsc_valid(count, profile, controller);
    }
    return rules_pass(count, static_cast<size_t>(row), profile);
}

bool scan_detect(const cmdu_stream *p, uint8_t *profile, uint8_t *mode) {
    set(profile, 0xFF);
    set(mode, 0xFF);
    Tally count{};
    if (p == nullptr || !tally_streams(*p, count)) {
        report(kDetect, __LINE__, kInvalidStructure);
        return false;
    }
    const int8_t row = get_map_cmdu_index(p->message_type);
    if (row < 0) return false;
    if (p->message_type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC && wsc_form(count, profile, mode)) {
        return true;
    }
    const bool profile1 = rules_pass_reporting_all(count, static_cast<size_t>(row), 1);
    const bool profile2 = rules_pass_reporting_all(count, static_cast<size_t>(row), 2);
    if (!profile1 && !profile2) return false;
    set(profile, profile1 ? 1 : 2);
    return true;
}

bool validates_quickly(const cmdu_stream *p, uint8_t profile, bool controller) {
    if (profile == 0 || profile > 2 || p == nullptr) return false;
    Tally count{};
    TypeSet present{};
    if (!tally_streams(*p, count, present)) return false;
    const int8_t row = get_map_cmdu_index(p->message_type);
    if (row < 0) return false;
    if (p->message_type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        return wsc_valid(count, profile, controller);
    }
    return listed_rules_pass(count, present, static_cast<size_t>(row), profile);
}

// A stream that fails either profile is left to the scan: its messages are due even when
// the other profile passes.
bool detects_quickly(const cmdu_stream *p, uint8_t *profile, uint8_t *mode) {
    if (p == nullptr) return false;
    Tally count{};
    TypeSet present{};
    if (!tally_streams(*p, count, present)) return false;
    const int8_t index = get_map_cmdu_index(p->message_type);
    if (index < 0) return false;
    if (p->message_type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        uint8_t found_profile = 0xFF;
        uint8_t found_mode = 0xFF;
        if (wsc_form(count, &found_profile, &found_mode)) {
            set(profile, found_profile);
            set(mode, found_mode);
            return true;
        }
    }
    const size_t row = static_cast<uint8_t>(index);
    if (!listed_rules_pass(count, present, row, 1) || !listed_rules_pass(count, present, row, 2)) {
        return false;
    }
    set(profile, 1);
    set(mode, 0xFF);
    return true;
}

}  // namespace corvex

extern "C" {

bool map_validate_cmdu_stream(const struct cmdu_stream *p, uint8_t profile, bool controller) {
    return corvex::validates_quickly(p, profile, controller) ||
           corvex::scan_validate(p, profile, controller);
}

bool map_get_profile_mode_cmdu_stream(const struct cmdu_stream *p, uint8_t *profile,
                                      uint8_t *mode) {
    return corvex::detects_quickly(p, profile, mode) || corvex::scan_detect(p, profile, mode);
}

}  // extern "C"
