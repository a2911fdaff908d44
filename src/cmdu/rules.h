// Private to the library: the one evaluator of the count rules. A message's TLVs are tallied
// by type once; one pass over the tally against a set of rules (a row of the validator
// table, or one form of the WSC message) finds, for both profiles at once, whether the
// rules hold and every rule broken, in the order they are listed for wording. Validation,
// detection and the JSON library's report all ask it and only word what it found. Nothing
// here allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cmdu/table.h"
#include "map2.h"

namespace corvex {

// The types a message carries, one bit per type byte, and how often each occurs. Only the
// bits are cleared when a tally starts: a count is kept from a type's first occurrence on
// and read only for a type that occurs. At most 255 TLVs are listed, so a counter cannot
// overflow.
class Tally {
  public:
    void add(uint8_t type) {
        uint64_t &word = present_[type >> 6];
        const uint64_t bit = uint64_t{1} << (type & 63);
        count_[type] = (word & bit) != 0 ? static_cast<uint8_t>(count_[type] + 1) : 1;
        word |= bit;
    }
    bool has(uint8_t type) const { return ((present_[type >> 6] >> (type & 63)) & 1U) != 0; }
    uint8_t count(uint8_t type) const { return has(type) ? count_[type] : 0; }
    const std::array<uint64_t, 4> &present() const { return present_; }

  private:
    std::array<uint64_t, 4> present_{};
    std::array<uint8_t, 256> count_;
};

// False when the list, or an entry of it, is missing.
bool tally_stream(const cmdu_stream &stream, Tally &tally);

// One broken rule: the type, its rule (a TLIST_* value; TLIST_INVALID for a type its list
// does not name) and how often the type occurs.
struct BrokenRule {
    uint8_t type;
    uint8_t rule;
    uint8_t count;
};

// What one profile's rules make of a tally. Each type breaks at most one rule, so 256
// entries always suffice; only the first `size` are set.
struct ProfileFindings {
    uint16_t size = 0;
    BrokenRule broken[256];

    bool holds() const { return size == 0; }
};

// Both profiles, by profile - 1; and whether the message carries a TLV that only the
// profile-2 rules name, which a form of the WSC message needs to count as profile 2.
struct Findings {
    ProfileFindings profile[2];
    bool carries_profile2_only = false;
};

using TypeSet = std::array<uint64_t, 4>;

constexpr void insert_type(TypeSet &set, uint8_t type) {
    set[type >> 6] |= uint64_t{1} << (type & 63);
}

// A set of rules as the pass uses them. The rules of two profile lists are joined, while
// compiling, into one list of entries that carries both profiles' rules as the bounds of a
// count; a list that holds for every profile is given as both.
class RuleSet {
  public:
    // One type's rule under each profile and the counts that rule allows: from `least` to
    // `least + span`, so that one unsigned comparison tells a count outside.
    struct Entry {
        uint8_t type = 0;
        uint8_t rule[2] = {TLIST_INVALID, TLIST_INVALID};
        uint8_t least[2] = {0, 0};
        uint8_t span[2] = {0, 0};
    };

    constexpr RuleSet(const tlv_list (&profile1)[kRuleSlots],
                      const tlv_list (&profile2)[kRuleSlots], bool open)
        : open_(open) {
        const tlv_list(*lists[2])[kRuleSlots] = {&profile1, &profile2};
        for (size_t p = 0; p < 2; ++p) {
            for (const tlv_list &slot : *lists[p]) {
                if (slot.tlv_type == kEndOfRules) break;
                set_rule(entry_for(slot.tlv_type), p, slot.count);
            }
        }
        // An open list allows what it does not name; a closed one, nothing.
        for (size_t i = 0; i < size_; ++i) {
            for (size_t p = 0; p < 2; ++p) {
                if (entries_[i].rule[p] != TLIST_INVALID || !open) continue;
                set_rule(entries_[i], p, TLIST_ZEROORMORE_TLVS);
                if (p == 0) insert_type(profile2_only_, entries_[i].type);
            }
        }
        if (!open) sort_by_type();
    }

    constexpr bool open() const { return open_; }
    constexpr size_t size() const { return size_; }
    constexpr const Entry &operator[](size_t i) const { return entries_[i]; }
    constexpr const TypeSet &named() const { return named_; }
    constexpr const TypeSet &profile2_only() const { return profile2_only_; }

  private:
    constexpr Entry &entry_for(uint8_t type) {
        for (size_t i = 0; i < size_; ++i) {
            if (entries_[i].type == type) return entries_[i];
        }
        insert_type(named_, type);
        entries_[size_].type = type;
        return entries_[size_++];
    }

    static constexpr void set_rule(Entry &e, size_t profile, uint8_t rule) {
        const bool once = rule == TLIST_ZEROORONE_TLV || rule == TLIST_ONE_TLV;
        const bool needed = rule == TLIST_ONE_TLV || rule == TLIST_ONEORMORE_TLVS;
        const bool any = rule == TLIST_ZEROORMORE_TLVS || rule == TLIST_ONEORMORE_TLVS;
        e.rule[profile] = rule;
        const uint8_t most = once ? 1 : any ? 0xFF : 0;
        e.least[profile] = needed ? 1 : 0;
        e.span[profile] = static_cast<uint8_t>(most - e.least[profile]);
    }

    constexpr void sort_by_type() {
        for (size_t i = 1; i < size_; ++i) {
            for (size_t j = i; j > 0 && entries_[j - 1].type > entries_[j].type; --j) {
                const Entry held = entries_[j];
                entries_[j] = entries_[j - 1];
                entries_[j - 1] = held;
            }
        }
    }

    bool open_;
    uint8_t size_ = 0;
    Entry entries_[2 * kRuleSlots]{};
    TypeSet named_{};
    TypeSet profile2_only_{};
};

// The rules of the table's row `row` (from get_map_cmdu_index): closed lists, so that a
// type they do not name must not occur; broken rules come in increasing order of type.
const RuleSet &row_rules(size_t row);

// The one pass, over the rules of a row.
void evaluate(const Tally &tally, const RuleSet &rules, Findings &findings);

// The same over the rules of one form of the WSC message (the agent's or the
// controller's): open lists, which say nothing of the types they do not name; broken
// rules come in the order of the lists, profile 1's rules first.
enum class WscForm : uint8_t { agent = 0, controller = 1 };
void evaluate(const Tally &tally, WscForm form, Findings &findings);

// Profile detection: the WSC message by its forms (the controller's winning when both
// hold), then any message by its row, profile 1 preferred. What each set of rules made of
// the tally is kept in `found`: the forms' for the WSC message, the row's when
// `row_judged` says its rules were asked.
struct Detection {
    bool found = false;
    uint8_t profile = 0xFF;
    uint8_t mode = 0xFF;  // the WSC form, as a WscForm value; 0xFF for any other message
    bool row_judged = false;
};
struct DetectionFindings {
    Findings row;
    Findings form[2];
};
Detection detect(const Tally &tally, uint16_t cmdu_type, size_t row, DetectionFindings &found);

}  // namespace corvex
