// The two checks every format's table of wire vectors goes through.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "codec.h"

namespace corvex::testing {

struct RoundTrip {
    const char *what;
    const char *wire;
    const char *reencoded;  // null: the same bytes come back
};

// The vector decodes without a word, and its record encodes to the expected bytes.
inline void expect_round_trip(const RoundTrip &v) {
    SCOPED_TRACE(v.what);
    const Bytes wire = hex(v.wire);
    ASSERT_EQ(wire.size(), 3U + ((wire[1] << 8) | wire[2])) << "the vector holds its value";
    const std::string said = stderr_of([&] {
        auto record = decode(wire);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(encode(record.get()), hex(v.reencoded ? v.reencoded : v.wire));
    });
    EXPECT_EQ(said, "");
}

// The vector does not decode, and `said` is all that is reported about it.
inline void expect_rejection(const char *text, const std::string &said) {
    SCOPED_TRACE(text);
    const Bytes wire = hex(text);
    ASSERT_EQ(wire.size(), 3U + ((wire[1] << 8) | wire[2])) << "the vector holds its value";
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(wire), nullptr); }), said);
}

inline void expect_silent_rejection(const char *text) {
    expect_rejection(text, "");
}

}  // namespace corvex::testing
