/*
 * Judges each message and works out what the reports say of it, remembering results that come
 * again. Inspector::inspect gives back outgrown memos, wraps every TLV with its entry, then takes
 * the type's rules from the shape those TLVs make. Showing a TLV goes back through its Inspector,
 * which copies the remembered text or writes it anew. The TLVs and rules handed out point into the
 * Inspector's containers and the message's bytes, so memory is released only at the start of
 * inspect.
 */
#include "inspection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "map2.h"
#include "names.h"

namespace corvex::tool {
namespace {

// Every line of profile `profile`'s verdict carries its name, those that concern the whole
// message (too many TLVs) as well, which the library words without it.
void name_the_profile(std::string &text, size_t (&ends)[3], size_t profile) {
    // `ends` holds running offsets into `text`, so a profile's lines begin where the previous
    // profile's end.
    const std::string which = "profile " + std::to_string(profile + 1);
    const size_t begin = profile == 0 ? 0 : ends[profile - 1];
    const Lines lines({text.data() + begin, ends[profile] - begin});
    bool named_already = true;
    for (const std::string_view rule : lines)
        named_already = named_already && rule.starts_with(which);
    // A profile without lines leaves here too, since the loop never clears the flag.
    if (named_already) return;
    std::string named;
    for (const std::string_view rule : lines) {
        if (!rule.starts_with(which)) named += which + ": ";
        named += rule;
        named += '\n';
    }
    // `lines` points into `text`, so the new wording is finished before the old is replaced. Later
    // ends move by the same amount: a 14-byte line given the 11-byte prefix "profile 1: " turns
    // ends of 14, 30, 30 into 25, 41, 41.
    const size_t grown = named.size() - (ends[profile] - begin);
    text.replace(begin, ends[profile] - begin, named);
    for (size_t i = profile; i < 3; ++i) ends[i] += grown;
}

TlvEntry judged_entry(std::span<const uint8_t> wire) {
    TlvEntry e;
    e.facts = judged(wire);
    return e;
}

// Beside the memo's count of entries, its bound in bytes, texts included.
constexpr size_t kMostRememberedBytes = size_t{16} << 20;

}  // namespace

size_t bytes_hash(std::string_view bytes) {
    constexpr uint64_t kOdd = 0x9E3779B97F4A7C15;  // 2^64 divided by the golden ratio
    const auto word = [](const char *at) {
        uint64_t w = 0;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * kOdd;
        return h ^ (h >> 32);
    };
    const char *p = bytes.data();
    size_t left = bytes.size();
    // The length goes into the seed because a short tail is padded with zeros: without it, one
    // byte 01 and the two bytes 01 00 would give the same last word on a little-endian machine.
    uint64_t h = kOdd ^ left;
    for (; left > 8; p += 8, left -= 8) h = mix(h, word(p));
    // The last 1 to 8 bytes: a word ending with them where the input is that long.
    uint64_t last = 0;
    if (bytes.size() >= 8) {
        // This word may overlap the one before: of 20 bytes the loop takes 0 to 15 and leaves 4,
        // and this reads 12 to 19, never past the end.
        last = word(p + left - 8);
    } else {
        std::memcpy(&last, p, left);
    }
    h = mix(h, last);
    return static_cast<size_t>(mix(h, h >> 29));
}

Memory memory_from_environment() {
    const char *off = std::getenv("CORVEX_NO_CACHE");
    // Only the exact value "1" turns the memory off; unset, "0" or "true" leave it on.
    return off != nullptr && std::strcmp(off, "1") == 0 ? Memory::off : Memory::on;
}

const TlvFacts &TlvInspection::facts() const {
    return entry_->facts;
}

void TlvInspection::append_text(std::string &out) const {
    by_->append_shown(out, *this, false);
}

void TlvInspection::append_json(std::string &out) const {
    by_->append_shown(out, *this, true);
}

void Inspection::append_time(std::string &out, bool iso) const {
    tool::append_time(out, message->seconds, message->microseconds, iso, *calendar_);
}

void Inspector::append_shown(std::string &out, const TlvInspection &t, bool json) {
    TlvEntry &e = *t.entry_;
    std::optional<std::string> &kept = json ? e.json : e.text;
    if (kept) {
        out += *kept;
        return;
    }
    // Marks where this TLV's output begins, as `out` may already hold other text; the kept copy is
    // the tail from here.
    const size_t start = out.size();
    if (json) {
        append_tlv_json(out, t.wire(), e.facts, fields_);
    } else {
        append_tlv_text(out, t.wire(), e.facts, fields_, whole_lists_);
    }
    // The view of bytes seen once goes straight to the output: most TLVs that change never
    // come again, and only what comes again is worth keeping.
    if (e.kept) {
        kept.emplace(out, start);
        remembered_bytes_ += kept->size();
    }
}

// Bytes are judged afresh at the first sighting, judged again and kept at the second, and found in
// the memo from the third. The reference returned must last until the next inspect: map elements
// do not move on a rehash, and `fresh_` has room reserved for every TLV of the message.
TlvEntry &Inspector::entry(std::span<const uint8_t> wire) {
    if (!remembers_tlvs()) return fresh_.emplace_back(judged_entry(wire));
    const std::string_view bytes(reinterpret_cast<const char *>(wire.data()), wire.size());
    const HashedBytes key{bytes, Hash{}(bytes)};
    if (const auto known = tlvs_.find(key); known != tlvs_.end()) {
        tlv_payoff_.hit();
        return known->second;
    }
    if (seen_once_.empty()) seen_once_.resize(kMostRemembered);
    size_t &slot = seen_once_[key.hash % seen_once_.size()];
    // A different TLV sharing the slot overwrites the hash, so the earlier one must be seen twice
    // more before it is kept. The slots outlive a clearing of the memo, so a TLV still noted here
    // is kept again at its next sighting.
    if (slot != key.hash) {
        slot = key.hash;
        return fresh_.emplace_back(judged_entry(wire));
    }
    TlvEntry &e = tlvs_.emplace(std::string(bytes), judged_entry(wire)).first->second;
    e.kept = true;
    tlv_payoff_.filled();
    remembered_bytes_ += wire.size();
    return e;
}

const MessageRules &Inspector::rules(const Message &message,
                                     const std::vector<TlvInspection> &tlvs) {
    MessageRules *made = nullptr;
    if (remembers_shapes()) {
        // The shape is the type's two bytes, high first, then each TLV type in message order: type
        // 0x0002 with TLVs 1 and 5 gives 00 02 01 05. The same TLVs in another order make another
        // shape.
        key_.assign({static_cast<char>(message.type() >> 8), static_cast<char>(message.type())});
        for (const TlvInspection &t : tlvs) key_ += static_cast<char>(t.type());
        if (const auto known = rules_.find(key_); known != rules_.end()) {
            shape_payoff_.hit();
            return known->second;
        }
        made = &rules_.try_emplace(key_).first->second;
        shape_payoff_.filled();
    } else {
        // Made once, so that its text keeps its storage from one message to the next.
        made = own_rules_ ? &*own_rules_ : &own_rules_.emplace();
    }
    MessageRules &s = *made;

    const std::span<const uint8_t> bytes = message.bytes;
    corvex_cmdu_judgement j{};
    judged_.resize(std::max(judged_.capacity(), size_t{1024}));
    size_t size = corvex_cmdu_judge(bytes.data(), bytes.size(), &j, judged_.data(), judged_.size());
    // A size beyond the buffer means the text did not fit, so the buffer grows to that size and
    // the message is judged again.
    if (size > judged_.size()) {
        judged_.resize(size);
        size = corvex_cmdu_judge(bytes.data(), bytes.size(), &j, judged_.data(), judged_.size());
    }
    s.text.assign(judged_, 0, size);
    s.rule_set = j.rules;
    s.known_type = s.rule_set == CORVEX_RULES_PROFILES;
    s.named = message_name(message.type()) != nullptr;
    s.wsc_form = j.wsc_form;
    if (s.known_type) {
        // Naming comes before any view of the text is taken, since it may move the text and shifts
        // the ends. Profile 1 goes first because profile 2 begins at its corrected end.
        for (size_t p = 0; p < 2; ++p) name_the_profile(s.text, j.ends, p);
    }
    // `own_rules_` may still hold the last message's results, with views into text now
    // overwritten, so what is set only conditionally below is reset first.
    s.profiles[1] = s.ieee1905 = ProfileInspection{};
    s.unknown_type = {};
    const auto verdict = [&](ProfileInspection &v, size_t i) {
        const size_t begin = i == 0 ? 0 : j.ends[i - 1];
        v.satisfied = j.kept[i];
        v.broken = Lines(std::string_view(s.text).substr(begin, j.ends[i] - begin));
    };
    verdict(s.profiles[0], 0);
    // A type without rules of the profiles: one word says so.
    if (s.known_type) verdict(s.profiles[1], 1);
    if (s.rule_set == CORVEX_RULES_1905) verdict(s.ieee1905, 2);
    if (!s.known_type && !s.profiles[0].broken.empty()) {
        s.unknown_type = s.profiles[0].broken.front();
    }
    return s;
}

const Inspection &Inspector::inspect(const Message &message) {
    // What was handed out with the last message is no longer held by anyone.
    if (tlvs_.size() + rules_.size() > kMostRemembered ||
        remembered_bytes_ > kMostRememberedBytes) {
        tlvs_.clear();
        rules_.clear();
        remembered_bytes_ = 0;
    }
    if (tlv_payoff_.next_message()) {
        tlvs_.clear();
        remembered_bytes_ = 0;
    }
    if (shape_payoff_.next_message()) rules_.clear();
    if (!remember_) calendar_ = Calendar{};
    Inspection &in = current_;
    // Only the address is kept, so the message must outlive the use of this Inspection.
    in.message = &message;
    in.calendar_ = &calendar_;
    in.delivery = delivery_notes(message);
    size_t count = 0;
    for_each_tlv(message, [&](std::span<const uint8_t>) { ++count; });
    fresh_.clear();
    fresh_.reserve(count);  // the entries handed out stay where they are
    in.tlvs.clear();
    for_each_tlv(message, [&](std::span<const uint8_t> wire) {
        in.tlvs.push_back(TlvInspection(wire, *this, entry(wire)));
    });
    // Comes after the TLVs are gathered, because the shape's key is read from them.
    in.rules = &rules(message, in.tlvs);
    return in;
}

bool Inspection::clean() const {
    for (const DeliveryNote &note : delivery) {
        if (note.fault) return false;
    }
    for (const TlvInspection &t : tlvs) {
        if (t.verdict() != CORVEX_TLV_SAME) return false;
    }
    // Keeping one profile is enough: a message that breaks profile 1 but satisfies profile 2 is
    // clean.
    return rules->profiles[0].satisfied || rules->profiles[1].satisfied ||
           rules->ieee1905.satisfied || no_rules();
}

bool Inspection::no_rules() const {
    return rules->rule_set == CORVEX_RULES_NONE && rules->named;
}

std::string tlv_failure(const TlvInspection &t) {
    std::string said = tlv_label(t.type()) + " ";
    if (t.verdict() == CORVEX_TLV_DIFFERS) {
        said += "re-encodes to other bytes";  // the offset differs from one TLV to the next
    } else {
        said += verdict_text(t.facts());
    }
    return said;
}

std::vector<std::string> Inspection::failures() const {
    std::vector<std::string> out;
    // Each reason is copied, since the view handed over may be of a temporary string that ends
    // with the call.
    for_each_failure([&out](std::string_view reason) { out.emplace_back(reason); });
    return out;
}

bool Inspection::carries(uint8_t tlv_type) const {
    for (const TlvInspection &t : tlvs) {
        if (t.type() == tlv_type) return true;
    }
    return false;
}

}  // namespace corvex::tool
