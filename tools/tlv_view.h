// How one TLV reads in the tool's reports: in the text, its head line (name, length,
// verdict), its layout note and its fields; in JSON Lines, the JSON library's object with
// the tool's words on it. Both follow from the TLV's bytes alone.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "corvex/json.h"

namespace corvex::tool {

// What the codec makes of one TLV's bytes; the same bytes always make the same facts.
struct TlvFacts {
    corvex_tlv_verdict verdict = CORVEX_TLV_SAME;
    size_t differs_at = 0;              // with CORVEX_TLV_DIFFERS
    std::string reason;                 // why it is not the same, where the codec knows
    const char *layout_note = nullptr;  // a layout known to differ from the published one
};

// Judges a whole TLV (header and value).
TlvFacts judged(std::span<const uint8_t> wire);

// Its lines in the text report, each ending in a newline; its fields only with `fields`,
// long lists among them elided in the middle unless `whole_lists`.
void append_tlv_text(std::string &out, std::span<const uint8_t> wire, const TlvFacts &facts,
                     bool fields, bool whole_lists);
// Its object in JSON Lines; its fields only with `fields`.
void append_tlv_json(std::string &out, std::span<const uint8_t> wire, const TlvFacts &facts,
                     bool fields);

// "does not decode: Empty tlv", "re-encodes to the same bytes", ...
std::string verdict_text(const TlvFacts &facts);
// The verdict as a JSON word: same, differs, unencodable, undecodable.
const char *verdict_word(corvex_tlv_verdict verdict);

}  // namespace corvex::tool
