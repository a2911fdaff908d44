// Stream validation and profile detection: the two entry points ask the rule evaluator and
// word what it found. Nothing here allocates.
#include <array>
#include <cstddef>
#include <cstdint>

#include "cmdu/rules.h"
#include "cmdu/table.h"
#include "map2.h"
#include "report.h"

namespace corvex {
namespace {

constexpr const char *kValidate = "map_validate_cmdu_stream";
constexpr const char *kDetect = "map_get_profile_mode_cmdu_stream";
constexpr const char *kInvalidStructure = "Invalid CMDU structure\n";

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
void report_rule(const char *routine, const RuleTexts &texts, uint8_t rule, const BrokenRule &b) {
    if (rule >= texts.size() || texts[rule] == nullptr) return;
    reportf(routine, __LINE__, texts[rule], map_stringify_tlv_type(b.type), b.count);
}

// Validation names the first broken rule only, the one of the lowest type.
void report_validation_failure(uint8_t profile, const BrokenRule &b) {
    if (b.rule == TLIST_INVALID) {
        reportf(kValidate, __LINE__, "extra TLV|0x%02x| found |%d| times\n", b.type, b.count);
        return;
    }
    report_rule(kValidate, kValidationTexts[profile - 1], b.rule, b);
}

// Detection names every broken rule, profile 1's first; a type the list does not name is
// worded as one that must not occur.
void report_detection_failures(const Findings &found) {
    for (uint8_t profile = 1; profile <= 2; ++profile) {
        const ProfileFindings &f = found.profile[profile - 1];
        for (size_t i = 0; i < f.size; ++i) {
            const BrokenRule &b = f.broken[i];
            const uint8_t rule = b.rule == TLIST_INVALID ? uint8_t{TLIST_EMPTY} : b.rule;
            report_rule(kDetect, kDetectionTexts[profile - 1], rule, b);
        }
    }
}

void set(uint8_t *out, uint8_t value) {
    if (out != nullptr) *out = value;
}

}  // namespace
}  // namespace corvex

using namespace corvex;

extern "C" {

bool map_validate_cmdu_stream(const struct cmdu_stream *p, uint8_t profile, bool controller) {
    if (profile == 0 || profile > 2) {
        reportf(kValidate, __LINE__, "profile|%d| not supported\n", profile);
        return false;
    }
    Tally tally;
    if (p == nullptr || !tally_stream(*p, tally)) {
        report(kValidate, __LINE__, kInvalidStructure);
        return false;
    }
    const int8_t row = get_map_cmdu_index(p->message_type);
    if (row < 0) return false;
    Findings found;
    if (p->message_type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        // The forms are judged without a word.
        evaluate(tally, controller ? WscForm::controller : WscForm::agent, found);
        return found.profile[profile - 1].holds();
    }
    evaluate(tally, row_rules(static_cast<size_t>(row)), found);
    const ProfileFindings &f = found.profile[profile - 1];
    if (f.holds()) return true;
    report_validation_failure(profile, f.broken[0]);
    return false;
}

bool map_get_profile_mode_cmdu_stream(const struct cmdu_stream *p, uint8_t *profile,
                                      uint8_t *mode) {
    set(profile, 0xFF);
    set(mode, 0xFF);
    Tally tally;
    if (p == nullptr || !tally_stream(*p, tally)) {
        report(kDetect, __LINE__, kInvalidStructure);
        return false;
    }
    const int8_t row = get_map_cmdu_index(p->message_type);
    if (row < 0) return false;
    DetectionFindings found;
    const Detection d = detect(tally, p->message_type, static_cast<size_t>(row), found);
    if (d.row_judged) report_detection_failures(found.row);
    if (!d.found) return false;
    set(profile, d.profile);
    set(mode, d.mode);
    return true;
}

}  // extern "C"
