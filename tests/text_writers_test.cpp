// The writers of text the JSON library and the tool share: the runs a text is copied in and
// the digits of a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text_writers.h"

namespace {

using corvex::text::kPlain;
using corvex::text::plain_run;
using corvex::text::put_number;

// A run ends at the first byte that is not plain, whichever byte of a word it is, and a
// text of plain bytes alone is one run to its end, whatever its length.
TEST(TextWriters, APlainRunEndsAtTheFirstByteThatNeedsALook) {
    constexpr size_t kLength = 19;  // two whole words and a tail
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (size_t at = 0; at < kLength; ++at) {
            std::vector<uint8_t> text(kLength, 'a');
            text[at] = static_cast<uint8_t>(byte);
            const size_t expected = kPlain[byte] ? kLength : at;
            const uint8_t *end = plain_run(text.data(), text.data() + kLength);
            ASSERT_EQ(static_cast<size_t>(end - text.data()), expected)
                << "byte 0x" << std::hex << byte << " at " << std::dec << at;
        }
    }
    // Stopping where it is told, short of a byte that is not plain.
    const std::vector<uint8_t> quoted = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', '"'};
    EXPECT_EQ(plain_run(quoted.data(), quoted.data() + 9), quoted.data() + 9);
}

TEST(TextWriters, NumbersHaveTheirDigitsAtEveryPowerOfTen) {
    std::vector<uint64_t> values = {0, UINT64_MAX, UINT64_MAX - 1};
    for (uint64_t power = 1;; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1});
        if (power > UINT64_MAX / 10) break;
    }
    for (uint64_t value : values) {
        char text[corvex::text::kLongestNumber];
        char *end = put_number(text, value, 8, false);
        EXPECT_EQ(std::string(text, end), std::to_string(value));
    }
    char text[corvex::text::kLongestNumber];
    EXPECT_EQ(std::string(text, put_number(text, 0x0105, 2, true)), "261 (0x0105)");
}

}  // namespace
