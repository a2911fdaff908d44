// The sets of type names and the indexes built from them once, on first use.
#include "json/type_names.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "cmdu/table.h"
#include "extended/lookup.h"
#include "tlv_types.h"

namespace corvex::json {
namespace {

// The core's TLV types, from its type list; each name is spelled once, as the constant.
constexpr TypeName kCoreTlvNames[] = {
#define TLV(family, code, description) TypeName{code, #code},
    CORVEX_TLV_TYPES(TLV)
#undef TLV
};

// The core's message types, from the rows of its table.
std::span<const TypeName> core_message_names() {
    static const auto names = [] {
        std::array<TypeName, kCmduTypes> out{};
        for (size_t i = 0; i < kCmduTypes; ++i) {
            out[i] = {CMDU_VALIDATOR_TEMPLATE[i].cmdu_type, cmdu_type_name_at(i)};
        }
        return out;
    }();
    return names;
}

// The TLV types beyond the core's, from the extended set's table by code.
std::span<const TypeName> extended_tlv_names() {
    static const auto names = [] {
        std::vector<TypeName> out;
        for (unsigned code = 0; code <= 0xFF; ++code) {
            if (const char *name = extended::tlv_type(static_cast<uint8_t>(code)).name) {
                out.push_back({static_cast<uint16_t>(code), name});
            }
        }
        return out;
    }();
    return names;
}

// One set of lookups: by code and by name, each sorted, the first name of a code kept.
class Index {
  public:
    // Sets are searched in order, so that an earlier set's name of a code stands.
    Index(std::initializer_list<std::span<const TypeName>> sets) {
        for (const std::span<const TypeName> &set : sets) {
            for (const TypeName &entry : set) {
                if (name_of(entry.code) != nullptr) continue;
                by_code_.insert(
                    std::upper_bound(by_code_.begin(), by_code_.end(), entry, code_order), entry);
            }
        }
        by_name_ = by_code_;
        std::sort(by_name_.begin(), by_name_.end(), name_order);
    }

    const char *name_of(uint16_t code) const {
        const auto at =
            std::lower_bound(by_code_.begin(), by_code_.end(), TypeName{code, nullptr}, code_order);
        return at != by_code_.end() && at->code == code ? at->name : nullptr;
    }

    bool code_of(std::string_view name, uint16_t &code) const {
        const auto at = std::lower_bound(
            by_name_.begin(), by_name_.end(), name,
            [](const TypeName &entry, std::string_view text) { return entry.name < text; });
        if (at == by_name_.end() || at->name != name) return false;
        code = at->code;
        return true;
    }

  private:
    static bool code_order(const TypeName &a, const TypeName &b) { return a.code < b.code; }
    static bool name_order(const TypeName &a, const TypeName &b) {
        return std::string_view(a.name) < std::string_view(b.name);
    }

    std::vector<TypeName> by_code_;
    std::vector<TypeName> by_name_;
};

// Every set of names of each kind: a set beyond the core's is added to its list here.
const Index &tlv_index() {
    static const Index index{kCoreTlvNames, extended_tlv_names()};
    return index;
}

// TLV names are asked for every TLV shown: a table by code answers them.
const std::array<const char *, 256> &tlv_names_by_code() {
    static const auto names = [] {
        std::array<const char *, 256> out{};
        for (size_t code = 0; code < out.size(); ++code) {
            out[code] = tlv_index().name_of(static_cast<uint16_t>(code));
        }
        return out;
    }();
    return names;
}

const Index &message_index() {
    static const Index index{core_message_names(), extended::cmdu_names()};
    return index;
}

// Message names are asked for every message shown. The types of both standards lie in
// 0x0000 to 0x00FF and 0x8000 to 0x80FF: a table of those 512 codes answers them directly.
constexpr size_t slot_of(uint16_t type) {
    return static_cast<size_t>(((type >> 7) & 0x100) | (type & 0xFF));
}
constexpr bool in_slots(uint16_t type) {
    return (type & 0x7F00) == 0;
}

const std::array<const char *, 512> &message_names_by_slot() {
    static const auto names = [] {
        std::array<const char *, 512> out{};
        for (unsigned type : {0x0000U, 0x8000U}) {
            for (unsigned low = 0; low <= 0xFF; ++low) {
                const auto code = static_cast<uint16_t>(type | low);
                out[slot_of(code)] = message_index().name_of(code);
            }
        }
        return out;
    }();
    return names;
}

}  // namespace

const char *tlv_name(uint8_t type) {
    return tlv_names_by_code()[type];
}

const char *message_name(uint16_t type) {
    return in_slots(type) ? message_names_by_slot()[slot_of(type)] : message_index().name_of(type);
}

bool tlv_type_of(std::string_view name, uint8_t &type) {
    uint16_t code = 0;
    if (!tlv_index().code_of(name, code) || code > 0xFF) return false;
    type = static_cast<uint8_t>(code);
    return true;
}

bool message_type_of(std::string_view name, uint16_t &type) {
    return message_index().code_of(name, type);
}

}  // namespace corvex::json
