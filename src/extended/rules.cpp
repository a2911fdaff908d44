/*
 * Judges a base message's TLVs against its 1905.1 row and words what breaks it. A caller finds the
 * row with base_row and hands it to check_base, which tallies the TLV types, runs the evaluator on
 * the matching prebuilt rule set and appends a line per broken rule. An empty list is judged too,
 * so missing TLVs are reported.
 */
#include "extended/rules.h"

#include <cstring>
#include <utility>

#include "cmdu/rules.h"
#include "text_writers.h"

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

constexpr char kUpperHex[] = "0123456789ABCDEF";

// Does no bounds check: the caller must have made room. Returns the position just past the copy,
// so calls chain.
char *put(char *to, std::string_view text) {
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

}  // namespace

// Written in place rather than through printf, which took most of the time of judging a
// message that breaks its rules.
void append_broken_rule(std::string &out, std::string_view head, uint8_t type, const char *name,
                        std::string_view wanted, unsigned count) {
    const std::string_view type_name = name != nullptr ? name : "(unknown type)";
    constexpr std::string_view kSeen = ", seen ";
    constexpr std::string_view kTimes = " times\n";
    const size_t before = out.size();
    // Grows to an upper bound first, as put cannot grow the string; the 6 covers ": 0x" and two
    // hex digits. Growing may reallocate, so no view passed in may point into out.
    out.resize(before + head.size() + 6 + type_name.size() + 1 + wanted.size() + kSeen.size() +
               text::kLongestNumber + kTimes.size());
    char *to = put(out.data() + before, head);
    to = put(to, ": 0x");
    *to++ = kUpperHex[type >> 4];
    *to++ = kUpperHex[type & 0x0F];
    *to++ = ' ';
    to = put(to, type_name);
    *to++ = ' ';
    to = put(put(to, wanted), kSeen);
    to = text::put_number(to, count, 0, false);
    to = put(to, count == 1 ? std::string_view(" time\n") : kTimes);
    // Cuts off what the shorter number or " time" left unused.
    out.resize(static_cast<size_t>(to - out.data()));
}

void append_message_type(std::string &out, uint16_t type) {
    const char digits[] = {'0',
                           'x',
                           kUpperHex[type >> 12],
                           kUpperHex[(type >> 8) & 0x0F],
                           kUpperHex[(type >> 4) & 0x0F],
                           kUpperHex[type & 0x0F]};
    // The array has no terminating zero, so its size is passed.
    out.append(digits, sizeof digits);
}

const BaseRow *base_row(uint16_t cmdu_type) {
    for (const BaseRow &row : kBaseRules) {
        if (row.cmdu_type == cmdu_type) return &row;
    }
    return nullptr;
}

bool check_base(const BaseRow &row, const std::vector<const uint8_t *> &tlvs,
                const char *(*name)(uint8_t), std::string &broken) {
    // Too long a list gets this single line and its rules are not judged.
    if (tlvs.size() > 255) {
        broken += std::to_string(tlvs.size()) + " TLVs, more than a message can list (255)\n";
        return false;
    }
    Tally tally;
    for (const uint8_t *tlv : tlvs) tally.add(tlv[0]);
    Findings found;
    // The index comes from the row's address, so row must be an element of kBaseRules, as base_row
    // returns, never a copy.
    evaluate(tally, kBaseRuleSets[static_cast<size_t>(&row - kBaseRules.data())], found);
    // One profile's findings suffice, since the rules are the same for each.
    const ProfileFindings &f = found.profile[0];
    for (size_t i = 0; i < f.size; ++i) {
        const BrokenRule &b = f.broken[i];
        append_broken_rule(broken, "1905.1", b.type, name(b.type), wanted(b.rule), b.count);
    }
    return f.holds();
}

}  // namespace corvex::extended
