// Higher-layer data and error code TLVs: the payload of another protocol, carried unread,
// and an error concerning one station.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::higher_layer {

// The payload is the rest of the value, kept as a text; the record's length says whether
// the record owns it.
struct HigherLayerData {
    using Record = tlv_higher_layer_data;
    static constexpr Policy policy = kNonEmpty;
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.protocol, higher_layer_protocol)) &&
               w.rest_text(r.tlv_len, NVP(r.payload));
    }
};

struct ErrorCode {
    using Record = tlv_error_code;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.reason_code, error_reason)) && w.mac(NVP(r.addr));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_HIGHER_LAYER_TYPES(X) \
    X(higher_layer, MAP_TLV_HIGHER_LAYER_DATA, HigherLayerData) \
    X(higher_layer, MAP_TLV_ERROR_CODE, ErrorCode)
// clang-format on

CORVEX_HIGHER_LAYER_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::higher_layer
