// The count-rule evaluator: the joined rules of the table's rows and of the WSC forms, and the
// pass that meets each type that occurs or is named exactly once.
#include "cmdu/rules.h"

#include <bit>
#include <utility>

namespace corvex {

namespace {

constexpr auto kRowRules = [] {
    return []<size_t... I>(std::index_sequence<I...>) {
        return std::array<RuleSet, kCmduTypes>{RuleSet(
            CMDU_VALIDATOR_TEMPLATE[I].profile1, CMDU_VALIDATOR_TEMPLATE[I].profile2, false)...};
    }
    (std::make_index_sequence<kCmduTypes>{});
}();

constexpr std::array<RuleSet, 2> kFormRules = {
    RuleSet(WSC_FORMS[0].profile1, WSC_FORMS[0].profile2, true),
    RuleSet(WSC_FORMS[1].profile1, WSC_FORMS[1].profile2, true),
};

// For every row, profile and type, a joined entry gives the rule the table's own lookup
// finds; a type without an entry has none.
constexpr bool rows_keep_the_table() {
    for (size_t i = 0; i < kCmduTypes; ++i) {
        const cmdu_tlv_association &row = CMDU_VALIDATOR_TEMPLATE[i];
        for (unsigned type = 0; type <= 0xFF; ++type) {
            const auto t = static_cast<uint8_t>(type);
            uint8_t rule[2] = {TLIST_INVALID, TLIST_INVALID};
            for (size_t e = 0; e < kRowRules[i].size(); ++e) {
                if (kRowRules[i][e].type == t) {
                    rule[0] = kRowRules[i][e].rule[0];
                    rule[1] = kRowRules[i][e].rule[1];
                }
            }
            if (rule[0] != rule_in(row.profile1, t) || rule[1] != rule_in(row.profile2, t)) {
                return false;
            }
        }
        for (size_t e = 1; e < kRowRules[i].size(); ++e) {
            if (kRowRules[i][e - 1].type >= kRowRules[i][e].type) return false;
        }
    }
    return true;
}
static_assert(rows_keep_the_table());

// A broken rule is listed for its profile.
[[gnu::always_inline]] inline void check(uint8_t type, const RuleSet::Entry &e, uint8_t count,
                                         Findings &out) {
    const bool broken[2] = {static_cast<uint8_t>(count - e.least[0]) > e.span[0],
                            static_cast<uint8_t>(count - e.least[1]) > e.span[1]};
    if (!(broken[0] || broken[1])) [[likely]]
        return;
    for (size_t p = 0; p < 2; ++p) {
        if (!broken[p]) continue;
        ProfileFindings &f = out.profile[p];
        f.broken[f.size++] = {type, e.rule[p], count};
    }
}

constexpr RuleSet::Entry kUnnamed{};  // a closed list's rule for a type it does not name

}  // namespace

bool tally_stream(const cmdu_stream &stream, Tally &tally) {
    if (stream.nbr_tlv_streams != 0 && stream.tlv_stream_list == nullptr) return false;
    for (size_t i = 0; i < stream.nbr_tlv_streams; ++i) {
        const uint8_t *tlv = stream.tlv_stream_list[i];
        if (tlv == nullptr) return false;
        tally.add(tlv[0]);
    }
    return true;
}

const RuleSet &row_rules(size_t row) {
    return kRowRules[row];
}

namespace {

// The pass itself, made once for open and once for closed lists; inlined where the rules
// are constants, as a WSC form's are, it folds to a few comparisons.
template <bool Open>
[[gnu::always_inline]] inline void pass(const Tally &tally, const RuleSet &rules,
                                        Findings &findings) {
    findings.profile[0].size = 0;
    findings.profile[1].size = 0;
    const TypeSet &present = tally.present();
    if constexpr (Open) {
        bool carries = false;
        for (size_t w = 0; w < 4; ++w) carries |= (present[w] & rules.profile2_only()[w]) != 0;
        findings.carries_profile2_only = carries;
        for (size_t i = 0; i < rules.size(); ++i) {
            check(rules[i].type, rules[i], tally.count(rules[i].type), findings);
        }
    } else {
        findings.carries_profile2_only = false;
        // The types that occur without being named, each met in its place among the named
        // ones, which are in increasing order of type: the findings come in that order.
        TypeSet unnamed;
        uint64_t any_unnamed = 0;
        for (size_t w = 0; w < 4; ++w) {
            unnamed[w] = present[w] & ~rules.named()[w];
            any_unnamed |= unnamed[w];
        }
        if (any_unnamed == 0) {  // the usual message: only named types to meet
            for (size_t i = 0; i < rules.size(); ++i) {
                check(rules[i].type, rules[i], tally.count(rules[i].type), findings);
            }
            return;
        }
        size_t word = 0;
        const auto meet_unnamed_below = [&](unsigned limit) {
            for (; word < 4; ++word) {
                for (uint64_t &left = unnamed[word]; left != 0; left &= left - 1) {
                    const unsigned type = 64 * word + std::countr_zero(left);
                    if (type >= limit) return;
                    check(static_cast<uint8_t>(type), kUnnamed,
                          tally.count(static_cast<uint8_t>(type)), findings);
                }
            }
        };
        for (size_t i = 0; i < rules.size(); ++i) {
            meet_unnamed_below(rules[i].type);
            check(rules[i].type, rules[i], tally.count(rules[i].type), findings);
        }
        meet_unnamed_below(256);
    }
}

}  // namespace

void evaluate(const Tally &tally, const RuleSet &rules, Findings &findings) {
    if (rules.open()) {
        pass<true>(tally, rules, findings);
    } else {
        pass<false>(tally, rules, findings);
    }
}

void evaluate(const Tally &tally, WscForm form, Findings &findings) {
    if (form == WscForm::agent) {
        pass<true>(tally, kFormRules[0], findings);
    } else {
        pass<true>(tally, kFormRules[1], findings);
    }
}

Detection detect(const Tally &tally, uint16_t cmdu_type, size_t row, DetectionFindings &found) {
    Detection d;
    if (cmdu_type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        for (WscForm f : {WscForm::agent, WscForm::controller}) {
            Findings &form = found.form[static_cast<size_t>(f)];
            evaluate(tally, f, form);
            if (!form.profile[0].holds()) continue;
            d.found = true;
            d.mode = static_cast<uint8_t>(f);
            d.profile = form.profile[1].holds() && form.carries_profile2_only ? 2 : 1;
        }
        if (d.found) return d;
    }
    evaluate(tally, row_rules(row), found.row);
    d.row_judged = true;
    const bool profile1 = found.row.profile[0].holds();
    const bool profile2 = found.row.profile[1].holds();
    if (profile1 || profile2) {
        d.found = true;
        d.profile = profile1 ? 1 : 2;
    }
    return d;
}

}  // namespace corvex
