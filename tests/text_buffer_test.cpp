// The block the JSON library's printer writes into and hands out as it lies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "json/text_buffer.h"

namespace {

using corvex::json::TextBuffer;

TEST(TextBuffer, GrowsKeepingWhatItHoldsAndHandsItOutEnded) {
    TextBuffer out(4);
    std::string expected;
    // The pieces come to 8890 bytes (20 + 270 + 3600 + 5000), far beyond the 4 given to the
    // constructor.
    for (int i = 0; i < 2000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        out.append(piece);
        expected += piece;
    }
    char *to = out.room(3);
    ASSERT_NE(to, nullptr);
    to[0] = 'e';
    to[1] = 'n';
    to[2] = 'd';
    // The bytes were written straight into the buffer, so it has to be told where they end.
    out.commit_to(to + 3);
    expected += "end";
    EXPECT_EQ(std::string(out.data(), out.size()), expected);
    char *text = out.release();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), expected) << "ended by a zero byte";
    std::free(text);
}

TEST(TextBuffer, ASizeItCannotHoldFailsItWholeInsteadOfWrapping) {
    // With the 4 bytes held, SIZE_MAX wraps to 3. SIZE_MAX / 2 - 3 gives half the range, which
    // wraps only when doubled.
    for (const size_t asked : {SIZE_MAX, SIZE_MAX / 2, SIZE_MAX / 2 - 3}) {
        SCOPED_TRACE(asked);
        TextBuffer out;
        out.append("kept", 4);
        EXPECT_EQ(out.room(asked), nullptr);
        EXPECT_TRUE(out.failed());
        out.append("more", 4);
        EXPECT_EQ(out.size(), 4U) << "nothing is written once it failed";
        EXPECT_EQ(out.release(), nullptr);
    }
}

}  // namespace
