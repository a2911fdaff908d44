#include "names.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "corvex/json.h"
#include "map2.h"

namespace corvex::tool {
namespace {

// The codec's own name lookup reports unknown types on standard error; the JSON library
// names every type it knows in silence, so the table is read from it once.
struct NameTable {
    std::array<std::string, 256> names;
    std::array<std::string, 256> labels;
    NameTable() {
        static const char kKey[] = "\"tlv_name\":\"";
        for (unsigned type = 0; type < names.size(); ++type) {
            const uint8_t empty[3] = {static_cast<uint8_t>(type), 0, 0};
            char *json = corvex_tlv_to_json(empty, sizeof empty, nullptr);
            if (json == nullptr) continue;
            if (const char *at = std::strstr(json, kKey)) {
                at += sizeof kKey - 1;
                if (const char *end = std::strchr(at, '"')) names[type].assign(at, end);
            }
            corvex_json_free(json);
        }
        for (unsigned type = 0; type < names.size(); ++type) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", type);
            labels[type] = names[type].empty() ? "unknown " + std::string(code)
                                               : names[type] + " (" + code + ")";
        }
    }
};

const NameTable &table() {
    static const NameTable names;
    return names;
}

}  // namespace

const char *tlv_name(uint8_t type) {
    const std::string &name = table().names[type];
    return name.empty() ? nullptr : name.c_str();
}

const std::string &tlv_label(uint8_t type) {
    return table().labels[type];
}

namespace {

struct MessageNames {
    std::string name;  // empty for a type without one
    std::string label;
};

// A capture holds a handful of message types; each is named once, from the name the
// library shows for an empty message of the type.
const MessageNames &message_names(uint16_t type) {
    static std::unordered_map<uint16_t, MessageNames> names;
    auto [at, fresh] = names.try_emplace(type);
    if (fresh) {
        static const char kKey[] = "\"message_name\":\"";
        const uint8_t empty[] = {
            0, 0, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), 0, 0, 0, 0x80};
        char *json = corvex_cmdu_to_json(empty, sizeof empty, nullptr);
        if (const char *found = json != nullptr ? std::strstr(json, kKey) : nullptr) {
            found += sizeof kKey - 1;
            if (const char *end = std::strchr(found, '"')) at->second.name.assign(found, end);
        }
        corvex_json_free(json);
        char code[8];
        std::snprintf(code, sizeof code, "0x%04x", type);
        at->second.label = at->second.name.empty() ? "unknown " + std::string(code)
                                                   : at->second.name + " (" + code + ")";
    }
    return at->second;
}

}  // namespace

const char *message_name(uint16_t type) {
    const std::string &name = message_names(type).name;
    return name.empty() ? nullptr : name.c_str();
}

const std::string &message_label(uint16_t type) {
    return message_names(type).label;
}

std::optional<uint8_t> parse_tlv_type(std::string_view text) {
    const std::string s(text);
    if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
        char *end = nullptr;
        const unsigned long value = std::strtoul(s.c_str(), &end, 0);
        if (*end != '\0' || value > 0xFF) return std::nullopt;
        return static_cast<uint8_t>(value);
    }
    for (unsigned type = 0; type < 256; ++type) {
        if (table().names[type] == s) return static_cast<uint8_t>(type);
    }
    return std::nullopt;
}

}  // namespace corvex::tool
