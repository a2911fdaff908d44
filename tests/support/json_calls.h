// The text and JSON library called as its users call it: a TLV to JSON and text, and JSON
// back to wire bytes, with the library's texts taken into strings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codec.h"
#include "corvex/json.h"

namespace corvex::testing {

struct Freed {
    void operator()(void *p) const { corvex_json_free(p); }
};
using Text = std::unique_ptr<char, Freed>;

inline std::string take(char *text) {
    Text owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

inline std::string to_json(const Bytes &wire) {
    char *error = nullptr;
    std::string json = take(corvex_tlv_to_json(wire.data(), wire.size(), &error));
    EXPECT_EQ(error, nullptr) << take(error);
    return json;
}

inline std::string to_text(const Bytes &wire, unsigned indent = 0) {
    char *error = nullptr;
    std::string text = take(corvex_tlv_to_text(wire.data(), wire.size(), indent, &error));
    EXPECT_EQ(error, nullptr) << take(error);
    return text;
}

// The wire bytes of the JSON, or the error text.
struct FromJson {
    Bytes wire;
    std::string error;
};
inline FromJson from_json(const std::string &json) {
    uint8_t *tlv = nullptr;
    size_t size = 0;
    char *error = nullptr;
    FromJson result;
    if (corvex_tlv_from_json(json.data(), json.size(), &tlv, &size, &error)) {
        result.wire.assign(tlv, tlv + size);
        EXPECT_EQ(error, nullptr);
    } else {
        EXPECT_EQ(tlv, nullptr);
        result.error = take(error);
    }
    corvex_json_free(tlv);
    return result;
}

}  // namespace corvex::testing
