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

constexpr json::TypeName kCmduTypes[] = {
#define CMDU(code) json::TypeName{code, #code},
    CORVEX_EXTENDED_CMDU_TYPES(CMDU)
#undef CMDU
};

}  // namespace

const TlvType &tlv_type(uint8_t type) {
    return kTlvTypes[type];
}

std::span<const json::TypeName> cmdu_names() {
    return kCmduTypes;
}

}  // namespace corvex::extended
