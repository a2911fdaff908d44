// The out-of-memory checks of a per-family test: every allocation of a decoder failed in
// turn with the text each site prints, and the encoder's one allocation failed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codec.h"
#include "test_memory.h"

namespace corvex::testing {

// The decoder makes exactly texts.size() allocations, and failing the n-th prints
// "[map_get_tlv_cstruct:N]" + texts[n - 1] (an empty text: that site fails without a word),
// returns null and leaves nothing allocated.
inline void expect_decoder_texts(const Bytes &wire, const std::vector<std::string> &texts) {
    const long before = live_blocks();
    fail_allocation(0);
    decode(wire).reset();
    ASSERT_EQ(allocations(), texts.size()) << "allocation sites of the decoder";
    for (size_t site = 1; site <= texts.size(); ++site) {
        SCOPED_TRACE(site);
        const std::string &text = texts[site - 1];
        fail_allocation(site);
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(wire), nullptr); }),
                  text.empty() ? "" : "[map_get_tlv_cstruct:N]" + text);
        fail_allocation(0);
        EXPECT_EQ(live_blocks(), before) << "a failed decoding releases what it allocated";
    }
}

inline void expect_decoder_texts(std::string_view wire_text,
                                 const std::vector<std::string> &texts) {
    SCOPED_TRACE(wire_text);
    expect_decoder_texts(hex(wire_text), texts);
}

// The record of the wire, encoded while the encoder's buffer cannot be allocated: it prints
// "[map_put_tlv_cstruct:N]" + text, returns null with length 0 and keeps nothing allocated.
inline void expect_encoder_text(const Bytes &wire, const std::string &text) {
    auto record = decode(wire);
    ASSERT_NE(record, nullptr);
    const long before = live_blocks();
    fail_allocation(1);
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(record.get()).has_value()); }),
              "[map_put_tlv_cstruct:N]" + text);
    fail_allocation(0);
    EXPECT_EQ(live_blocks(), before) << "a failed encoding keeps nothing allocated";
}

inline void expect_encoder_text(std::string_view wire_text, const std::string &text) {
    SCOPED_TRACE(wire_text);
    expect_encoder_text(hex(wire_text), text);
}

// A wire TLV of a format whose every allocation site reports the common text.
struct CommonTextCase {
    const char *wire;
    size_t sites;  // the decoder's allocations for this wire
};

// Each of the decoder's allocations and the encoder's one fail in turn with the common text.
inline void expect_common_texts(const CommonTextCase &c) {
    const std::string common = "Insufficient memory!\n";
    expect_decoder_texts(c.wire, std::vector<std::string>(c.sites, common));
    expect_encoder_text(c.wire, common);
}

}  // namespace corvex::testing
