#include "extended/rules.h"

#include <cstdio>
#include <utility>

#include "cmdu/rules.h"

namespace corvex::extended {
namespace {

const char *wanted(uint8_t rule) {
    switch (rule) {
        case TLIST_ZEROORONE_TLV:
            return "wanted at most once";
        case TLIST_ONE_TLV:
            return "wanted once";
        case TLIST_ONEORMORE_TLVS:
            return "wanted at least once";
        default:
            return "not listed for this message";
    }
}

// Each row's rules as the evaluator takes them: one closed list, the same for every
// profile.
constexpr auto kBaseRuleSets = [] {
    return []<size_t... I>(std::index_sequence<I...>) {
        return std::array<RuleSet, kBaseRows>{
            RuleSet(kBaseRules[I].rules, kBaseRules[I].rules, false)...};
    }
    (std::make_index_sequence<kBaseRows>{});
}();

}  // namespace

const BaseRow *base_row(uint16_t cmdu_type) {
    for (const BaseRow &row : kBaseRules) {
        if (row.cmdu_type == cmdu_type) return &row;
    }
    return nullptr;
}

bool check_base(const BaseRow &row, const std::vector<const uint8_t *> &tlvs,
                const char *(*name)(uint8_t), std::string &broken) {
    broken.clear();
    if (tlvs.size() > 255) {
        broken = std::to_string(tlvs.size()) + " TLVs, more than a message can list (255)\n";
        return false;
    }
    Tally tally;
    for (const uint8_t *tlv : tlvs) tally.add(tlv[0]);
    Findings found;
    evaluate(tally, kBaseRuleSets[static_cast<size_t>(&row - kBaseRules.data())], found);
    const ProfileFindings &f = found.profile[0];
    for (size_t i = 0; i < f.size; ++i) {
        const BrokenRule &b = f.broken[i];
        const char *type_name = name(b.type);
        char line[160];
        std::snprintf(line, sizeof line, "1905.1: 0x%02X %s %s, seen %u time%s\n", b.type,
                      type_name != nullptr ? type_name : "(unknown type)", wanted(b.rule),
                      unsigned{b.count}, b.count == 1 ? "" : "s");
        broken += line;
    }
    return f.holds();
}

}  // namespace corvex::extended
