// One wire TLV as text or JSON, why it does not decode, and JSON back to wire bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json/document.h"
#include "json/output.h"

namespace corvex::json {

// Whether [tlv, tlv + size) holds a whole TLV header and the value it declares; when not,
// `why` says so.
bool whole_tlv(const uint8_t *tlv, size_t size, std::string &why);

// Shows a whole TLV: in JSON as an object with its type and name, in text as its fields.
// A TLV that does not decode shows its value as "raw" bytes and the reason.
void show_tlv(Output &out, const uint8_t *tlv);

// Why a whole TLV does not decode; empty when it does.
std::string explain_tlv(const uint8_t *tlv);

// The wire bytes of the TLV that `object` describes, appended to `wire`; or false with
// `error` naming the field's path, which starts with `path`.
bool tlv_from_json(const Json &object, const std::string &path, std::vector<uint8_t> &wire,
                   std::string &error);

}  // namespace corvex::json
