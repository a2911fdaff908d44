// Lookups on the validator table.
#include "cmdu/table.h"

#include "map2.h"

namespace corvex {
namespace {

constexpr bool unique_types(const tlv_list (&list)[kRuleSlots]) {
    for (size_t i = 0; i < kRuleSlots && list[i].tlv_type != kEndOfRules; ++i) {
        for (size_t j = i + 1; j < kRuleSlots && list[j].tlv_type != kEndOfRules; ++j) {
            if (list[i].tlv_type == list[j].tlv_type) return false;
        }
    }
    return true;
}

// Rules are what a CMDU may carry; TLIST_EMPTY and TLIST_INVALID have no place in a list.
constexpr bool stored_rules_only(const tlv_list (&list)[kRuleSlots]) {
    for (const tlv_list &slot : list) {
        if (slot.tlv_type == kEndOfRules) break;
        if (slot.count < TLIST_ZEROORMORE_TLVS || slot.count > TLIST_ONEORMORE_TLVS) return false;
    }
    return true;
}

constexpr bool well_formed(const std::array<cmdu_tlv_association, kCmduTypes> &table) {
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = i + 1; j < table.size(); ++j) {
            if (table[i].cmdu_type == table[j].cmdu_type) return false;
        }
        const cmdu_tlv_association &row = table[i];
        if (!unique_types(row.profile1) || !unique_types(row.profile2)) return false;
        if (!stored_rules_only(row.profile1) || !stored_rules_only(row.profile2)) return false;
        if (row.transmission_type > TRANSMISSION_RELAYED_MULTICAST) return false;
    }
    return true;
}

static_assert(well_formed(CMDU_VALIDATOR_TEMPLATE));

// Every CMDU type with a row lies in 0x0000 to 0x003F or 0x8000 to 0x803F, so the top bit
// and the low six bits of a type pick its row from a direct index; a type with any other
// bit set has none.
constexpr uint16_t kOutsideIndex = 0x7FC0;
constexpr size_t kIndexSlots = 128;

constexpr size_t slot_of(uint16_t cmdu_type) {
    return static_cast<size_t>(((cmdu_type >> 9) & 0x40) | (cmdu_type & 0x3F));
}

constexpr auto kRowBySlot = [] {
    std::array<int8_t, kIndexSlots> rows{};
    rows.fill(-1);
    for (size_t i = 0; i < kCmduTypes; ++i) {
        rows[slot_of(CMDU_VALIDATOR_TEMPLATE[i].cmdu_type)] = static_cast<int8_t>(i);
    }
    return rows;
}();

// Each row is found at its own slot: none lies outside the index, none shares a slot.
constexpr bool every_row_indexed() {
    for (size_t i = 0; i < kCmduTypes; ++i) {
        const uint16_t type = CMDU_VALIDATOR_TEMPLATE[i].cmdu_type;
        if ((type & kOutsideIndex) != 0 || kRowBySlot[slot_of(type)] != static_cast<int8_t>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(every_row_indexed());

// Only indices from get_map_cmdu_index reach the tally lookups; anything else has no rules.
const cmdu_tlv_association *row_at(uint8_t cmdu_index) {
    return cmdu_index < kCmduTypes ? &CMDU_VALIDATOR_TEMPLATE[cmdu_index] : nullptr;
}

const cmdu_tlv_association *row_of(uint16_t cmdu_type) {
    const int8_t index = get_map_cmdu_index(cmdu_type);
    return index < 0 ? nullptr : &CMDU_VALIDATOR_TEMPLATE[static_cast<uint8_t>(index)];
}

}  // namespace

int8_t get_map_cmdu_index(uint16_t cmdu_type) {
    if ((cmdu_type & kOutsideIndex) != 0) return -1;
    return kRowBySlot[slot_of(cmdu_type)];
}

uint8_t get_tlv_tally_profile1(uint8_t cmdu_index, uint8_t tlv_type) {
    const cmdu_tlv_association *row = row_at(cmdu_index);
    if (row == nullptr) return TLIST_INVALID;
    return rule_in(row->profile1, tlv_type);
}

uint8_t get_tlv_tally_profile2(uint8_t cmdu_index, uint8_t tlv_type) {
    const cmdu_tlv_association *row = row_at(cmdu_index);
    if (row == nullptr) return TLIST_INVALID;
    return rule_in(row->profile2, tlv_type);
}

const char *get_cmdu_transmission_string(uint8_t transmission_type) {
    switch (transmission_type) {
        case TRANSMISSION_UNICAST:
            return "UNICAST";
        case TRANSMISSION_RELIABLE_MULTICAST:
            return "RELIABLE_MULTICAST";
        case TRANSMISSION_RELAYED_MULTICAST:
            return "RELAYED_MULTICAST";
        default:
            return "Unknown";
    }
}

const char *get_tlv_count_string(uint8_t count) {
    switch (count) {
        case TLIST_EMPTY:
            return "EMPTY";
        case TLIST_ZEROORMORE_TLVS:
            return "ZeroOrMore";
        case TLIST_ZEROORONE_TLV:
            return "ZeroOrOne";
        case TLIST_ONE_TLV:
            return "OnlyOne";
        case TLIST_ONEORMORE_TLVS:
            return "OneOrMore";
        default:
            return "Invalid";
    }
}

}  // namespace corvex

using corvex::row_of;

extern "C" {

bool map_validate_type(uint16_t cmdu_type) {
    return row_of(cmdu_type) != nullptr;
}

bool map_get_relay_bit(uint16_t cmdu_type) {
    const corvex::cmdu_tlv_association *row = row_of(cmdu_type);
    return row != nullptr && row->relay;
}

uint8_t map_get_transmission_type(uint16_t cmdu_type) {
    const corvex::cmdu_tlv_association *row = row_of(cmdu_type);
    return row == nullptr ? 0 : row->transmission_type;
}

// Resolves every name the table refers to and keeps none of them: a walk that touches
// each row and rule without writing anything.
void map_dump_cmdu_validator(void) {
    for (const corvex::cmdu_tlv_association &row : corvex::CMDU_VALIDATOR_TEMPLATE) {
        [[maybe_unused]] const char *cmdu = map_stringify_cmdu_type(row.cmdu_type);
        [[maybe_unused]] const char *transmission =
            corvex::get_cmdu_transmission_string(row.transmission_type);
        for (const auto *list : {&row.profile1, &row.profile2}) {
            for (const corvex::tlv_list &rule : *list) {
                if (rule.tlv_type == corvex::kEndOfRules) break;
                [[maybe_unused]] const char *tlv = map_stringify_tlv_type(rule.tlv_type);
                [[maybe_unused]] const char *count = corvex::get_tlv_count_string(rule.count);
            }
        }
    }
}

}  // extern "C"
