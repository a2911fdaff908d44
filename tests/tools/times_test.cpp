// Times: every timestamp a capture can hold is written as a date that reads back to it, and
// `corvex build` takes back every time the tool writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

#include "build.h"
#include "captures.h"
#include "formatting.h"

namespace corvex::tool::testing {
namespace {

// Turns times into text and back and checks that they survive the trip. A time is a signed count
// of seconds since 1970 plus a count of microseconds that is added to it, before 1970 too.
// time_text writes it and parse_iso_time reads it; the later tests follow the same path through
// the tool, from a capture through inspect to a printed line, and from a line through
// frames_of_line or build_capture. The two constants here are the ends of the count of seconds.
constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();
constexpr int64_t kEarliest = std::numeric_limits<int64_t>::min();

TEST(Times, EveryCountOfSecondsHasADateThatReadsBack) {
    const struct {
        // Microseconds count forward even from a negative second, so -1 and 999999 are one
        // microsecond before 1970.
        int64_t seconds;
        // May exceed a second: 4294967295 microseconds are 4294 s and 967295 us, and 4294 s is
        // 1:11:34, which takes 22:13:20 to 23:24:54.
        uint32_t microseconds;
        const char *iso;
    } cases[] = {
        {0, 0, "1970-01-01T00:00:00.000000Z"},
        {-1, 999999, "1969-12-31T23:59:59.999999Z"},
        {951782400, 0, "2000-02-29T00:00:00.000000Z"},
        {253402300799, 999999, "9999-12-31T23:59:59.999999Z"},
        {253402300800, 0, "+10000-01-01T00:00:00.000000Z"},
        {-62167219200, 0, "0000-01-01T00:00:00.000000Z"},
        {-62167219201, 0, "-0001-12-31T23:59:59.000000Z"},
        {kLatest, 0, "+292277026596-12-04T15:30:07.000000Z"},
        {kEarliest, 0, "-292277022657-01-27T08:29:52.000000Z"},
        // A classic pcap may count more than a million microseconds: they carry.
        {1700000000, 4294967295, "2023-11-14T23:24:54.967295Z"},
        {kEarliest, 4294967295, "-292277022657-01-27T09:41:26.967295Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.iso);
        EXPECT_EQ(time_text(c.seconds, c.microseconds, true), c.iso);
        std::string plain = c.iso;
        // The plain form differs from the ISO one in two places: a space for the T, and no Z at
        // the end.
        plain[plain.find('T')] = ' ';
        plain.pop_back();
        EXPECT_EQ(time_text(c.seconds, c.microseconds, false), plain);
        int64_t seconds = 0;
        uint32_t microseconds = 0;
        ASSERT_TRUE(parse_iso_time(c.iso, seconds, microseconds));
        // Compared as text, because a carry changes the seconds: 1700000000 comes back as
        // 1700004294.
        EXPECT_EQ(time_text(seconds, microseconds, true), c.iso);
        EXPECT_EQ(microseconds, c.microseconds % 1000000);
    }
    // Past the last second a count can hold, the date is still written, never wrapped.
    EXPECT_EQ(time_text(kLatest, 1000000, true), "+292277026596-12-04T15:30:08.000000Z");
}

// The format is strict as well as the calendar: six digits of fraction, a closing Z with nothing
// after it, and a sign before a year of more than four digits. Two entries lie one second outside
// the 64-bit count at either end; time_text can still write the upper one, but there is no count
// to read it into.
TEST(Times, WhatIsNoTimeIsRefused) {
    for (const char *text :
         {"2024-02-30T00:00:00.000000Z", "2023-02-29T00:00:00.000000Z",
          "2024-13-01T00:00:00.000000Z", "2024-01-01T24:00:00.000000Z",
          "2024-01-01T00:60:00.000000Z", "2024-01-01T00:00:60.000000Z",
          "2024-01-01T00:00:00.00000Z", "2024-01-01T00:00:00.000000", "2024-01-01 00:00:00.000000Z",
          "12024-01-01T00:00:00.000000Z", "+024-01-01T00:00:00.000000Z",
          "+292277026596-12-04T15:30:08.000000Z", "-292277022657-01-27T08:29:51.000000Z",
          "+9999999999999-01-01T00:00:00.000000Z", "2024-01-01T00:00:00.000000Z ", "", "+",
          "2024-0a-01T00:00:00.000000Z"}) {
        int64_t seconds = 0;
        uint32_t microseconds = 0;
        EXPECT_FALSE(parse_iso_time(text, seconds, microseconds)) << text;
    }
}

// What the tool writes of a pcapng time, `corvex build` reads back: as hexadecimal lines
// whatever the time, as a pcap where a pcap record can hold it, and otherwise refused in
// words rather than written as another time.
TEST(Times, EveryPcapngTimeIsShownAndReadBackByBuild) {
    const Bytes query = frame(2, 1, 0, true, "b3 0001 02 000000");
    for (const uint64_t timestamp :
         {uint64_t{0}, uint64_t{1} << 40, uint64_t{1} << 60, ~uint64_t{0}}) {
        // In pcapng a resolution with the top bit clear is a power of ten and with it set a power
        // of two, so 0 and 0x80 both mean whole seconds, 6 microseconds and 9 nanoseconds.
        for (const uint8_t resolution : {uint8_t{0}, uint8_t{6}, uint8_t{9}, uint8_t{0x80}}) {
            SCOPED_TRACE(std::to_string(timestamp) + " at " + std::to_string(resolution));
            const ToolRun run =
                inspect(pcapng({query}, {.timestamp = timestamp, .resolution = resolution}),
                        json_options());
            ASSERT_EQ(run.status, kAllClean) << run.err;
            // Parses the output as a whole, so it must be one message line and nothing else.
            const auto shown = nlohmann::json::parse(run.out);
            int64_t seconds = 0;
            uint32_t microseconds = 0;
            ASSERT_TRUE(parse_iso_time(shown["time"], seconds, microseconds)) << shown["time"];

            std::vector<BuiltFrame> frames;
            std::string error;
            ASSERT_TRUE(frames_of_line(run.out, 0, frames, error)) << error;
            ASSERT_EQ(frames.size(), 1U);
            EXPECT_EQ(frames[0].bytes, query);
            EXPECT_EQ(time_text(frames[0].seconds, frames[0].microseconds, true), shown["time"]);
        }
    }
}

TEST(Times, BuildRefusesAPcapTimeBeyondThirtyTwoBitsAndWritesItAsHex) {
    const std::string line =
        R"({"time":"+54334137-01-22T06:03:20.000000Z","message_type":2,"mid":1,"tlvs":[]})";
    // The line has no newline at its end and must still be read. The stream is opened for reading,
    // so the cast leads to no write into the constant string.
    std::FILE *in = fmemopen(const_cast<char *>(line.data()), line.size(), "r");
    char *out_buffer = nullptr;
    char *err_buffer = nullptr;
    size_t out_size = 0;
    size_t err_size = 0;
    std::FILE *out = open_memstream(&out_buffer, &out_size);
    std::FILE *err = open_memstream(&err_buffer, &err_size);
    // Default options ask for a pcap and not for hexadecimal lines, which is what makes this time
    // too large.
    EXPECT_EQ(build_capture(in, "in.jsonl", BuildOptions{}, out, err), kSomeFailed);
    std::fclose(in);
    std::free(out_buffer);
    // The range in the message is that of signed 32-bit seconds, -2147483648 to 2147483647, and
    // the prefix is the name passed in with the line's number.
    EXPECT_EQ(contents(err, err_buffer, err_size),
              "in.jsonl:1: time: +54334137-01-22T06:03:20.000000Z is outside what a pcap record "
              "holds (1901-12-13T20:45:52.000000Z to 2038-01-19T03:14:07.999999Z); --hex writes "
              "its frames\n");

    std::vector<BuiltFrame> frames;
    std::string error;
    ASSERT_TRUE(frames_of_line(line, 0, frames, error)) << error;
    // The same line is read without complaint though its seconds are far above 2147483647: the
    // limit belongs to the pcap record, not to the line.
    EXPECT_EQ(frames[0].seconds, 1714557587954600);
}

}  // namespace
}  // namespace corvex::tool::testing
