#include "extended/lookup.h"

#include <array>
#include <iterator>

#include "extended/codes.h"
#include "extended/tlv_types.h"

namespace corvex::json {

CORVEX_EXTENDED_TLV_TYPES(CORVEX_DECLARE_JSON_FORMAT)

}  // namespace corvex::json

namespace corvex::extended {
namespace {

// Every type of the set, by code; the name is spelled once, as its constant.
constexpr std::array<TlvType, 256> kTlvTypes = [] {
    std::array<TlvType, 256> t{};
#define TLV(family, code, description) \
    t[code] = TlvType{#code, &family::k##description, &json::family::k##description};
    CORVEX_EXTENDED_TLV_TYPES(TLV)
#undef TLV
    return t;
}();

struct CmduType {
    uint16_t code;
    const char *name;
};
constexpr CmduType kCmduTypes[] = {
#define CMDU(code) CmduType{code, #code},
    CORVEX_EXTENDED_CMDU_TYPES(CMDU)
#undef CMDU
};

}  // namespace

const TlvType &tlv_type(uint8_t type) {
    return kTlvTypes[type];
}

const char *cmdu_name(uint16_t type) {
    for (const CmduType &t : kCmduTypes) {
        if (t.code == type) return t.name;
    }
    return nullptr;
}

bool cmdu_type(std::string_view name, uint16_t &type) {
    for (const CmduType &t : kCmduTypes) {
        if (name == t.name) {
            type = t.code;
            return true;
        }
    }
    return false;
}

}  // namespace corvex::extended
