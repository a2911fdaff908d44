// The rule evaluator's one pass against the plain reading of the rules: every type from 0
// to 255 held against its rule in a row's closed lists, every rule of a WSC form's open
// list in its order. On many random tallies near the rules, both must break the same
// rules, with the same counts, in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cmdu/rules.h"
#include "cmdu/table.h"
#include "map2.h"

namespace corvex::testing {
namespace {

bool allows(uint8_t rule, unsigned n) {
    switch (rule) {
        case TLIST_ZEROORMORE_TLVS:
            return true;
        case TLIST_ZEROORONE_TLV:
            return n <= 1;
        case TLIST_ONE_TLV:
            return n == 1;
        case TLIST_ONEORMORE_TLVS:
            return n >= 1;
        default:  // not listed, or listed as not wanted
            return n == 0;
    }
}

using Broken = std::vector<std::string>;

std::string said(uint8_t type, uint8_t rule, unsigned count) {
    std::ostringstream out;
    out << "type " << unsigned{type} << " rule " << unsigned{rule} << " seen " << count;
    return out.str();
}

Broken found(const ProfileFindings &f) {
    Broken out;
    for (size_t i = 0; i < f.size; ++i) {
        out.push_back(said(f.broken[i].type, f.broken[i].rule, f.broken[i].count));
    }
    return out;
}

Broken closed_reading(const tlv_list (&list)[kRuleSlots], const Tally &tally) {
    Broken out;
    for (unsigned type = 0; type <= 0xFF; ++type) {
        const uint8_t rule = rule_in(list, static_cast<uint8_t>(type));
        if (!allows(rule, tally.count(static_cast<uint8_t>(type)))) {
            out.push_back(
                said(static_cast<uint8_t>(type), rule, tally.count(static_cast<uint8_t>(type))));
        }
    }
    return out;
}

Broken open_reading(const tlv_list (&list)[kRuleSlots], const Tally &tally) {
    Broken out;
    for (const tlv_list &slot : list) {
        if (slot.tlv_type == kEndOfRules) break;
        if (!allows(slot.count, tally.count(slot.tlv_type))) {
            out.push_back(said(slot.tlv_type, slot.count, tally.count(slot.tlv_type)));
        }
    }
    return out;
}

// Types the lists name, each zero to three times, and now and then any type at all.
Tally random_tally(std::mt19937 &rng, const tlv_list (&p1)[kRuleSlots],
                   const tlv_list (&p2)[kRuleSlots]) {
    std::vector<uint8_t> named;
    for (const auto *list : {&p1, &p2}) {
        for (const tlv_list &slot : *list) {
            if (slot.tlv_type != kEndOfRules) named.push_back(slot.tlv_type);
        }
    }
    Tally tally;
    for (uint8_t type : named) {
        for (unsigned n = rng() % 4 == 0 ? rng() % 3 : 1; n > 0; --n) tally.add(type);
    }
    for (unsigned extra = rng() % 3; extra > 0; --extra) tally.add(static_cast<uint8_t>(rng()));
    return tally;
}

TEST(CmduRules, ARowBreaksWhatThePlainReadingOfItsListsBreaks) {
    std::mt19937 rng(0x1905);
    for (int i = 0; i < 20000; ++i) {
        const size_t row = rng() % kCmduTypes;
        const cmdu_tlv_association &r = CMDU_VALIDATOR_TEMPLATE[row];
        const Tally tally = random_tally(rng, r.profile1, r.profile2);
        Findings f;
        evaluate(tally, row_rules(row), f);
        SCOPED_TRACE(::testing::Message() << "row " << row << " case " << i);
        ASSERT_EQ(found(f.profile[0]), closed_reading(r.profile1, tally));
        ASSERT_EQ(found(f.profile[1]), closed_reading(r.profile2, tally));
    }
}

TEST(CmduRules, AWscFormBreaksOnlyTheRulesItNamesInTheirOrder) {
    std::mt19937 rng(0x0009);
    for (int i = 0; i < 5000; ++i) {
        const size_t form = rng() % 2;
        const wsc_form_association &w = WSC_FORMS[form];
        const Tally tally = random_tally(rng, w.profile1, w.profile2);
        Findings f;
        evaluate(tally, static_cast<WscForm>(form), f);
        SCOPED_TRACE(::testing::Message() << "form " << form << " case " << i);
        ASSERT_EQ(found(f.profile[0]), open_reading(w.profile1, tally));
        ASSERT_EQ(found(f.profile[1]), open_reading(w.profile2, tally));
        bool carries = false;
        for (const tlv_list &slot : w.profile2) {
            if (slot.tlv_type == kEndOfRules) break;
            carries |= rule_in(w.profile1, slot.tlv_type) == TLIST_INVALID &&
                       tally.count(slot.tlv_type) != 0;
        }
        ASSERT_EQ(f.carries_profile2_only, carries);
    }
}

// The most a row can break at once: every type occurs, a rule broken for each.
TEST(CmduRules, EveryTypeOfAFullTallyIsHeldAgainstTheRow) {
    Tally tally;
    for (unsigned type = 0; type <= 0xFF; ++type) {
        for (int n = 0; n < 2; ++n) tally.add(static_cast<uint8_t>(type));
    }
    const auto row = static_cast<uint8_t>(get_map_cmdu_index(CMDU_1905_ACK));
    Findings f;
    evaluate(tally, row_rules(row), f);
    EXPECT_EQ(f.profile[0].size, 255);  // all but the error codes, which may come any number
    EXPECT_EQ(found(f.profile[1]), closed_reading(CMDU_VALIDATOR_TEMPLATE[row].profile2, tally));
}

}  // namespace
}  // namespace corvex::testing
