#include "extended/rules.h"

#include <cstdio>

namespace corvex::extended {
namespace {

bool passes(uint8_t rule, unsigned n) {
    switch (rule) {
        case TLIST_ZEROORMORE_TLVS:
            return true;
        case TLIST_ZEROORONE_TLV:
            return n <= 1;
        case TLIST_ONE_TLV:
            return n == 1;
        case TLIST_ONEORMORE_TLVS:
            return n >= 1;
        default:
            return n == 0;
    }
}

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

}  // namespace

const BaseRow *base_row(uint16_t cmdu_type) {
    for (const BaseRow &row : kBaseRules) {
        if (row.cmdu_type == cmdu_type) return &row;
    }
    return nullptr;
}

bool check_base(const BaseRow &row, const std::vector<const uint8_t *> &tlvs,
                const char *(*name)(uint8_t), std::string &broken) {
    unsigned counts[256] = {};
    for (const uint8_t *tlv : tlvs) ++counts[tlv[0]];
    uint8_t rules[256] = {};  // TLIST_EMPTY for a type the list does not name
    for (const tlv_list &slot : row.rules) {
        if (slot.tlv_type == kEndOfRules) break;
        rules[slot.tlv_type] = slot.count;
    }
    broken.clear();
    for (unsigned type = 0; type < 256; ++type) {
        if (passes(rules[type], counts[type])) continue;
        const char *type_name = name(static_cast<uint8_t>(type));
        char line[160];
        std::snprintf(line, sizeof line, "1905.1: 0x%02X %s %s, seen %u time%s\n", type,
                      type_name != nullptr ? type_name : "(unknown type)", wanted(rules[type]),
                      counts[type], counts[type] == 1 ? "" : "s");
        broken += line;
    }
    return broken.empty();
}

}  // namespace corvex::extended
