// What the codec makes of a message: a verdict for every TLV and for each profile's rules,
// all taken from the JSON library's collected reports, so nothing reaches standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvex/json.h"
#include "message.h"

namespace corvex::tool {

// What the codec makes of one TLV's bytes; the same bytes always make the same facts.
struct TlvFacts {
    corvex_tlv_verdict verdict = CORVEX_TLV_SAME;
    size_t differs_at = 0;             // with CORVEX_TLV_DIFFERS
    std::string reason;                // why it is not the same, where the codec knows
    const char *divergence = nullptr;  // a layout known to differ from the standard's
    std::optional<std::string> text;   // its lines in the text report, once kept
    std::optional<std::string> json;   // its JSON object, once asked for
    bool kept = false;  // held by the memo, its bytes having come before: its texts are kept
};

struct TlvInspection {
    std::span<const uint8_t> wire;  // header and value, within the message's bytes
    TlvFacts *facts = nullptr;      // held by the Inspector, valid until its next message
    size_t *held_bytes = nullptr;   // the Inspector's count of what it holds, texts included

    uint8_t type() const { return wire[0]; }
    size_t length() const { return wire.size() - 3; }
    corvex_tlv_verdict verdict() const { return facts->verdict; }
};

// Appends the fields of a TLV as indented lines (each ending in a newline; an error line
// when the library cannot show them).
void append_fields_text(std::string &out, const TlvInspection &tlv);
// Keeps a report's text of a TLV in its facts when the memo holds them. The text of bytes
// seen once goes straight to the output: most TLVs that change never come again, and only
// what comes again is worth keeping.
void keep_text(const TlvInspection &tlv, std::string_view text);
// Its JSON object.
const std::string &fields_json(const TlvInspection &tlv);

struct ProfileInspection {
    bool satisfied = false;
    std::vector<std::string> broken;  // the rules it breaks, in the library's words
};

// What the rules of its type make of a message, which follows from the message type and
// the TLV types it carries alone.
struct MessageRules {
    corvex_cmdu_rules rule_set = CORVEX_RULES_NONE;
    bool known_type = false;        // it has a row of Multi-AP profile rules
    bool named = false;             // the library names the type: without rules, none to keep
    std::string unknown_type;       // the library's word on a type it has no rules for
    ProfileInspection profiles[2];  // profile 1, profile 2
    ProfileInspection ieee1905;     // the 1905.1 rules of a base message, where it has them
    uint8_t wsc_form = 0xFF;        // 0 agent, 1 controller, for the WSC message
};

// Everything the reports need of one message; what it points to is held by the Inspector
// until it judges the next message.
struct Inspection {
    const Message *message = nullptr;
    std::vector<DeliveryNote> delivery;  // how the message came
    const MessageRules *rules = nullptr;
    std::vector<TlvInspection> tlvs;

    bool clean() const;
    // A type the library names, with no rules of a profile or of 1905.1 to keep.
    bool no_rules() const;
    // Every reason the message is not clean, phrased for counting: no packet numbers.
    std::vector<std::string> failures() const;
    bool carries(uint8_t tlv_type) const;
};

// A hash of the bytes of a TLV or of a message's shape, taken 8 bytes a step: the memo
// hashes every TLV of every message, most of them a few dozen bytes long. Two inputs that
// share a hash cost a second comparison, never a wrong answer.
size_t bytes_hash(std::string_view bytes);

// Judges messages. Captures repeat themselves (the same capabilities, acknowledgements and
// neighbour lists again and again), and every verdict is a function of the bytes alone
// (the profile rules of the message type and the TLV types it carries), so each TLV that
// comes again and each distinct message shape is judged once and remembered, up to a bound.
// Bytes seen for the first time are judged without being kept: most of them never come
// back, and keeping them would crowd the few that do out of the cache.
class Inspector {
  public:
    // Valid until the next call.
    const Inspection &inspect(const Message &message);

  private:
    // Beyond this many entries (or kMostRememberedBytes) the memory is given back and
    // judging starts afresh.
    static constexpr size_t kMostRemembered = size_t{1} << 14;

    // Bytes with their hash, worked out once for the filter and the memo alike.
    struct HashedBytes {
        std::string_view bytes;
        size_t hash;
    };
    // Looks up by the bytes in place; a key is made only for what is new.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return bytes_hash(bytes); }
        size_t operator()(const HashedBytes &b) const { return b.hash; }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
        bool operator()(const HashedBytes &a, std::string_view b) const { return a.bytes == b; }
        bool operator()(std::string_view a, const HashedBytes &b) const { return a == b.bytes; }
    };
    template <class Value>
    using Memo = std::unordered_map<std::string, Value, Hash, Equal>;

    TlvFacts &facts(std::span<const uint8_t> wire);
    static void judge(TlvFacts &facts, std::span<const uint8_t> wire);
    const MessageRules &rules(const Message &message, const std::vector<TlvInspection> &tlvs);

    Memo<TlvFacts> tlvs_;
    // The hashes of TLVs seen once, one a slot: a TLV whose hash is found here has been seen
    // before and is remembered. Two TLVs sharing a slot cost a second judgement, never a
    // wrong one: the memo compares the bytes.
    // As many slots as the memo holds entries, so that bytes come back in time to be kept
    // even where thousands of others pass between two sightings.
    std::vector<size_t> seen_once_ = std::vector<size_t>(kMostRemembered);
    std::vector<TlvFacts> fresh_;  // the facts of this message's TLVs seen for the first time
    Inspection current_;           // its vectors reused from one message to the next
    Memo<MessageRules> rules_;
    std::string key_;  // reused for each message's shape
    size_t remembered_bytes_ = 0;
};

// "does not decode: Empty tlv", "re-encodes to the same bytes", ...
std::string verdict_text(const TlvInspection &tlv);
void append_verdict(std::string &out, const TlvInspection &tlv);
// The verdict as a JSON word: same, differs, unencodable, undecodable.
const char *verdict_word(corvex_tlv_verdict verdict);

}  // namespace corvex::tool
