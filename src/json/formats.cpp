#include "json/formats.h"

#include <array>

#include "tlv_types.h"

namespace corvex::json {

CORVEX_TLV_TYPES(CORVEX_DECLARE_JSON_FORMAT)

namespace {

const std::array<const JsonFormat *, 256> kJsonFormats = [] {
    std::array<const JsonFormat *, 256> t{};
#define JSON_FORMAT(family, code, description) t[code] = &family::k##description;
    CORVEX_TLV_TYPES(JSON_FORMAT)
#undef JSON_FORMAT
    return t;
}();

}  // namespace

const JsonFormat *json_format_for(uint8_t type) {
    return kJsonFormats[type];
}

}  // namespace corvex::json
