// What the codec makes of a message: a verdict for every TLV and for each profile's rules,
// all taken from the JSON library's collected reports, so nothing reaches standard error;
// and, ready to be written, how the message's time, type and TLVs read in the reports.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvex/json.h"
#include "formatting.h"
#include "memo_payoff.h"
#include "message.h"
#include "tlv_view.h"

namespace corvex::tool {

class Inspector;
struct TlvEntry;

// One TLV of a message, with what the codec makes of it and how it reads.
class TlvInspection {
  public:
    std::span<const uint8_t> wire() const { return wire_; }  // within the message's bytes
    uint8_t type() const { return wire_[0]; }
    size_t length() const { return wire_.size() - 3; }
    const TlvFacts &facts() const;
    corvex_tlv_verdict verdict() const { return facts().verdict; }

    // Its lines in the text report; its object in JSON Lines.
    void append_text(std::string &out) const;
    void append_json(std::string &out) const;

  private:
    friend class Inspector;
    TlvInspection(std::span<const uint8_t> wire, Inspector &by, TlvEntry &entry)
        : wire_(wire), by_(&by), entry_(&entry) {}

    std::span<const uint8_t> wire_;
    Inspector *by_;
    TlvEntry *entry_;
};

// Lines that each end in a newline, read where they lie, each without its newline.
class Lines {
  public:
    class iterator {
      public:
        iterator(const char *at, const char *end) : at_(at), end_(end) {}
        std::string_view operator*() const { return {at_, static_cast<size_t>(line_end() - at_)}; }
        iterator &operator++() {
            const char *end = line_end();
            at_ = end == end_ ? end_ : end + 1;
            return *this;
        }
        bool operator==(const iterator &other) const { return at_ == other.at_; }

      private:
        const char *line_end() const {
            const void *end = std::memchr(at_, '\n', static_cast<size_t>(end_ - at_));
            return end != nullptr ? static_cast<const char *>(end) : end_;
        }
        const char *at_;
        const char *end_;
    };

    Lines() = default;
    explicit Lines(std::string_view text) : text_(text) {}
    iterator begin() const { return {text_.data(), text_.data() + text_.size()}; }
    iterator end() const { return {text_.data() + text_.size(), text_.data() + text_.size()}; }
    bool empty() const { return text_.empty(); }
    bool single() const { return !empty() && line_end_of_first() == text_.size() - 1; }
    std::string_view front() const { return *begin(); }

  private:
    size_t line_end_of_first() const { return text_.find('\n'); }
    std::string_view text_;
};

struct ProfileInspection {
    bool satisfied = false;
    Lines broken;  // the rules it breaks, in the library's words, held by its MessageRules
};

// What the rules of its type make of a message, which follows from the message type and
// the TLV types it carries alone. Its verdicts' lines lie in its own text, so it stays
// where it was made.
struct MessageRules {
    MessageRules() = default;
    MessageRules(const MessageRules &) = delete;
    MessageRules &operator=(const MessageRules &) = delete;

    corvex_cmdu_rules rule_set = CORVEX_RULES_NONE;
    bool known_type = false;        // it has a row of Multi-AP profile rules
    bool named = false;             // the library names the type: without rules, none to keep
    std::string_view unknown_type;  // the library's word on a type it has no rules for
    ProfileInspection profiles[2];  // profile 1, profile 2
    ProfileInspection ieee1905;     // the 1905.1 rules of a base message, where it has them
    uint8_t wsc_form = 0xFF;        // 0 agent, 1 controller, for the WSC message
    std::string text;               // every verdict's lines, as the library wrote them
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
    // Every reason the message is not clean, phrased for counting: no packet numbers; each
    // handed to `each` as a text valid for the call.
    template <class Each>
    void for_each_failure(Each &&each) const;
    std::vector<std::string> failures() const;
    bool carries(uint8_t tlv_type) const;
    // When its first fragment came (UTC), as the text shows it or, with `iso`, as JSON does.
    void append_time(std::string &out, bool iso) const;

  private:
    friend class Inspector;
    Calendar *calendar_ = nullptr;
};

// The Inspector's own record of one TLV's bytes; no report reads it.
struct TlvEntry {
    TlvFacts facts;
    std::optional<std::string> text;  // its lines, once kept
    std::optional<std::string> json;  // its object, once kept
    bool kept = false;                // remembered, its bytes having come before
};

// A hash of the bytes of a TLV or of a message's shape, taken 8 bytes a step: the memo
// hashes every TLV of every message, most of them a few dozen bytes long. Two inputs that
// share a hash cost a second comparison, never a wrong answer.
size_t bytes_hash(std::string_view bytes);

// Whether the Inspector remembers what it worked out. Without memory every message is
// judged and shown from its bytes alone, with storage of its own: the output is the same
// either way, as the tests prove; the environment variable CORVEX_NO_CACHE=1 turns the
// tool's memory off.
enum class Memory : uint8_t { on, off };

// The memory the environment asks for.
Memory memory_from_environment();

// Judges messages. Captures repeat themselves (the same capabilities, acknowledgements and
// neighbour lists again and again), and every verdict is a function of the bytes alone
// (the profile rules of the message type and the TLV types it carries), so each TLV that
// comes again and each distinct message shape is judged and shown once and remembered, up
// to a bound. Bytes seen for the first time are judged without being kept: most of them
// never come back, and keeping them would crowd the few that do out of the cache. A memo
// that does not pay on a capture gives way (see MemoPayoff).
class Inspector {
  public:
    // `fields`: the reports show every field of every TLV.
    // `whole_lists` shows long lists of fields in the text whole rather than elided.
    explicit Inspector(bool fields, Memory memory = Memory::on, bool whole_lists = false)
        : fields_(fields), whole_lists_(whole_lists), remember_(memory == Memory::on) {}

    // Valid until the next call.
    const Inspection &inspect(const Message &message);

    // Whether the memos of TLVs and of message shapes are searched and filled now.
    bool remembers_tlvs() const { return remember_ && tlv_payoff_.open(); }
    bool remembers_shapes() const { return remember_ && shape_payoff_.open(); }

  private:
    friend class TlvInspection;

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

    TlvEntry &entry(std::span<const uint8_t> wire);
    const MessageRules &rules(const Message &message, const std::vector<TlvInspection> &tlvs);
    // Shown once; kept when the entry is remembered.
    void append_shown(std::string &out, const TlvInspection &tlv, bool json);

    bool fields_;
    bool whole_lists_;
    bool remember_;
    Memo<TlvEntry> tlvs_;
    // The hashes of TLVs seen once, one a slot: a TLV whose hash is found here has been seen
    // before and is remembered. Two TLVs sharing a slot cost a second judgement, never a
    // wrong one: the memo compares the bytes.
    // As many slots as the memo holds entries, so that bytes come back in time to be kept
    // even where thousands of others pass between two sightings.
    std::vector<size_t> seen_once_;
    std::vector<TlvEntry> fresh_;  // this message's TLVs seen for the first time
    Inspection current_;           // its vectors reused from one message to the next
    Memo<MessageRules> rules_;
    std::optional<MessageRules> own_rules_;  // this message's, when nothing is remembered
    std::string key_;                        // reused for each message's shape
    std::string judged_;                     // the library writes a message's verdicts here
    Calendar calendar_;
    size_t remembered_bytes_ = 0;  // of the TLVs' memo, their texts included
    // A shape's rules take a judgement of the whole message, worth keeping while one shape
    // in sixteen comes again; a TLV's verdict is cheap, so its entry must serve many times.
    MemoPayoff tlv_payoff_{size_t{8} * 16};
    MemoPayoff shape_payoff_{1};
};

// The words of a TLV that does not re-encode to its own bytes, phrased for counting.
std::string tlv_failure(const TlvInspection &tlv);

template <class Each>
void Inspection::for_each_failure(Each &&each) const {
    for (const DeliveryNote &note : delivery) {
        if (note.fault) each(std::string_view(note.kind));
    }
    if (rules->rule_set == CORVEX_RULES_1905) {
        if (!rules->ieee1905.satisfied) {
            for (const std::string_view rule : rules->ieee1905.broken) each(rule);
        }
    } else if (!rules->known_type) {
        if (!no_rules()) each(rules->unknown_type);
    } else if (!rules->profiles[0].satisfied && !rules->profiles[1].satisfied) {
        for (const ProfileInspection &p : rules->profiles) {
            for (const std::string_view rule : p.broken) each(rule);
        }
    }
    for (const TlvInspection &t : tlvs) {
        if (t.verdict() != CORVEX_TLV_SAME) each(std::string_view(tlv_failure(t)));
    }
}

}  // namespace corvex::tool
