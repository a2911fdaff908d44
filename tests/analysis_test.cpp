// The analysis through its C interface, on messages made here: what the captures of
// tests/analysis do not show (letting go, figures over many replies, replies that lost
// their MID, live news).
#include "corvex/analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "corvex/json.h"

namespace {

using nlohmann::json;
using Mac = std::array<uint8_t, 6>;

constexpr Mac kController = {0x02, 0, 0, 0, 0, 0x01};
constexpr Mac kAgent = {0x02, 0, 0, 0, 0x01, 0};
constexpr Mac kMulticast = {0x01, 0x80, 0xC2, 0, 0, 0x13};

// Lets unique_ptr release the analysis through the C interface, so it is freed even when an ASSERT
// ends the test body early.
struct Free {
    void operator()(corvex_analysis *a) const { corvex_analysis_free(a); }
};

// Owns one analysis and plays messages into it. Messages go in first and report() comes last,
// because writing the report finishes the analysis and nothing can be added after that. news()
// does not finish it, so it may be called between messages.
class Feed {
  public:
    explicit Feed(corvex_analysis_options options = {})
        : analysis_(corvex_analysis_new(&options)) {}

    // A message at `ms` milliseconds with the given TLV bytes.
    void add(double ms, const Mac &from, const Mac &to, uint16_t type, uint16_t mid,
             std::vector<uint8_t> tlvs = {}) {
        add_at(static_cast<int64_t>(ms * 1000), from, to, type, mid, std::move(tlvs));
    }
    // `micros` counts from 2024-05-01T10:00:00Z and must not be negative, as the remainder is cast
    // to unsigned. For example, 2500000 becomes base + 2 seconds and 500000 microseconds.
    void add_at(int64_t micros, const Mac &from, const Mac &to, uint16_t type, uint16_t mid,
                std::vector<uint8_t> tlvs = {}) {
        corvex_analysis_message m{};
        // Counted up before use, so the first message is packet 1, the number the news test
        // expects.
        m.packet = ++packets_;
        m.seconds = 1714557600 + micros / 1000000;
        m.microseconds = static_cast<uint32_t>(micros % 1000000);
        // The message only borrows its addresses and TLV bytes. They stay valid for the call
        // below, since `tlvs` lives until this function returns.
        m.source = from.data();
        m.destination = to.data();
        m.type = type;
        m.mid = mid;
        m.tlvs = tlvs.data();
        m.tlvs_size = tlvs.size();
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this
        // function; the calling test runs on.
        ASSERT_TRUE(corvex_analysis_add(analysis_.get(), &m));
    }

    json report() { return json::parse(report_text()); }

    std::string report_text() {
        corvex_analysis_finish(analysis_.get());
        char *text = corvex_analysis_json(analysis_.get(), CORVEX_ANALYSIS_ALL);
        // The text is copied before corvex_json_free gives it back, so callers never hold the C
        // buffer.
        std::string out = text;
        corvex_json_free(text);
        return out;
    }

    // Returns what has been reported since the last call: asking again with nothing new gives an
    // empty string.
    std::string news() {
        char *text = corvex_analysis_news(analysis_.get());
        std::string out = text;
        corvex_json_free(text);
        return out;
    }

    corvex_analysis *get() { return analysis_.get(); }

  private:
    std::unique_ptr<corvex_analysis, Free> analysis_;
    uint64_t packets_ = 0;
};

// Returns a reference into `report`, so the caller must keep the report in a variable while using
// it. If no pair has the type, the result is a null json, and looking up a key in that throws,
// which fails the test.
const json &pair_of(const json &report, uint16_t type) {
    for (const json &p : report["conversations"]["pairs"]) {
        if (p["type"] == type) return p;
    }
    static const json none;
    return none;
}

TEST(Analysis, ReplyTimesAreTheNearestRankOfEveryReply) {
    Feed feed;
    // 100 queries answered after 1, 2, ..., 100 ms.
    for (int i = 1; i <= 100; ++i) {
        // Queries are a second apart and the slowest reply takes 100 ms, so each is answered
        // before the next one is sent.
        feed.add(i * 1000.0, kController, kAgent, 0x8001, static_cast<uint16_t>(i));
        feed.add(i * 1000.0 + i, kAgent, kController, 0x8002, static_cast<uint16_t>(i));
    }
    const json report = feed.report();
    const json &p = pair_of(report, 0x8001);
    EXPECT_EQ(p["count"], 100);
    EXPECT_EQ(p["answered"], 100);
    // With 100 sorted times the median is the 50th, 50 ms, and p95 the 95th, 95 ms. Interpolating
    // between neighbours would give 0.0505 for the median.
    EXPECT_DOUBLE_EQ(p["reply_time"]["median"].get<double>(), 0.050);
    EXPECT_DOUBLE_EQ(p["reply_time"]["p95"].get<double>(), 0.095);
    EXPECT_DOUBLE_EQ(p["reply_time"]["max"].get<double>(), 0.100);
    EXPECT_FALSE(report["capture"]["problems"]);
}

TEST(Analysis, DurationsAndTimesAreWrittenToTheMicrosecondWithoutTrailingZeros) {
    const struct {
        uint64_t microseconds;
        const char *seconds;
    } cases[] = {{1000000, "1"},          {10000000, "10"},    {12500000, "12.5"},
                 {1, "0.000001"},         {100, "0.0001"},     {123456789, "123.456789"},
                 {59999999, "59.999999"}, {1000010, "1.00001"}};
    for (const auto &c : cases) {
        corvex_analysis_options options{};
        options.timeout_us = c.microseconds;
        Feed feed(options);
        // Answered after the same time as the timeout, so the reply's time is written too.
        feed.add_at(1234, kController, kAgent, 0x8001, 1);
        feed.add_at(1234 + static_cast<int64_t>(c.microseconds), kAgent, kController, 0x8002, 1);
        const std::string text = feed.report_text();
        // The closing comma, and the brace below, belong to the match: without them "12.5" would
        // also be found in "12.500000". They also tie the test to `timeout` having a member after
        // it and `reply_time` being the last in its object.
        EXPECT_NE(text.find(std::string("\"timeout\":") + c.seconds + ','), std::string::npos)
            << c.seconds;
        EXPECT_NE(text.find(std::string("\"reply_time\":") + c.seconds + '}'), std::string::npos)
            << c.seconds;
        EXPECT_NE(text.find("\"time\":\"2024-05-01T10:00:00.001234Z\""), std::string::npos);
    }
}

TEST(Analysis, ARequestIsLetGoAWhileAfterItsTimeout) {
    // Held ten seconds past the timeout: a reply within that is late, one after it answers
    // nothing the analysis still holds.
    Feed feed;
    feed.add(0, kController, kAgent, 0x8001, 1);
    feed.add(0, kController, kAgent, 0x8001, 2);
    // The default timeout is 1 s, so requests are held until 11 s. MID 1 is answered at 5 s, which
    // is late; MID 2 at 20 s, when its request has already been given up as unanswered, so the
    // reply matches nothing.
    feed.add(5000, kAgent, kController, 0x8002, 1);
    feed.add(20000, kAgent, kController, 0x8002, 2);
    const json report = feed.report();
    const json &p = pair_of(report, 0x8001);
    EXPECT_EQ(p["late"], 1);
    EXPECT_EQ(p["unanswered"], 1);
    std::vector<std::string> kinds;
    for (const json &problem : report["conversations"]["problems"])
        kinds.push_back(problem["kind"]);
    // The order is checked too, and MID 2 gives two problems: one for the request, one for the
    // reply.
    EXPECT_EQ(kinds, (std::vector<std::string>{"late", "unanswered", "unmatched_reply"}));
}

TEST(Analysis, TheCaptureEndingWithinATimeoutLeavesTheRequestPending) {
    Feed feed;
    feed.add(0, kController, kAgent, 0x8001, 1);
    // The capture ends here, with the first request 500 ms old and this one just sent. Neither has
    // reached the 1 s timeout, so neither counts as unanswered.
    feed.add(500, kController, kAgent, 0x8003, 2);
    const json report = feed.report();
    EXPECT_EQ(pair_of(report, 0x8001)["pending"], 1);
    EXPECT_EQ(pair_of(report, 0x8003)["pending"], 1);
    EXPECT_FALSE(report["capture"]["problems"]);
}

TEST(Analysis, ASearchIsAnsweredByItsResponseEvenUnderAnotherMid) {
    Feed feed;
    // The search goes to everyone; the controller answers, once with the search's MID and
    // once with one of its own.
    feed.add(0, kAgent, kMulticast, 0x0007, 5);
    feed.add(10, kController, kAgent, 0x0008, 5);
    feed.add(2000, kAgent, kMulticast, 0x0007, 6);
    feed.add(2020, kController, kAgent, 0x0008, 99);
    const json report = feed.report();
    const json &p = pair_of(report, 0x0007);
    // The search was sent to the multicast address, so the responder can only come from the source
    // of the replies.
    EXPECT_EQ(p["responder"], "02:00:00:00:00:01");
    EXPECT_EQ(p["answered"], 2);
    EXPECT_TRUE(report["conversations"]["problems"].empty());
}

TEST(Analysis, PeriodicMetricsLeftUnacknowledgedAreNoFault) {
    Feed feed;
    feed.add(0, kAgent, kController, 0x800C, 1);
    // This message moves time past the first one's timeout, which makes that one unanswered. It is
    // itself the last of the capture, so it does not add to the count.
    feed.add(5000, kAgent, kController, 0x800C, 2);
    const json report = feed.report();
    const json &p = pair_of(report, 0x800C);
    EXPECT_FALSE(p["verdict"]);
    EXPECT_EQ(p["unanswered"], 1);
    EXPECT_FALSE(report["capture"]["problems"]);
}

TEST(Analysis, LiveNewsSaysATimeoutWhenTimePassesIt) {
    corvex_analysis_options options{};
    options.news = true;
    Feed feed(options);
    feed.add(0, kController, kAgent, 0x8001, 1);
    // Only the sender is reported as seen; the agent, so far just a destination, is not.
    EXPECT_EQ(feed.news(), "packet 1 2024-05-01T10:00:00.000000Z: device 02:00:00:00:00:01 seen\n");
    // Moves the clock without a message. The news is stamped 10:00:01, when the timeout ran out,
    // not 10:00:02, the time given here.
    corvex_analysis_advance(feed.get(), 1714557600 + 2, 0);
    EXPECT_NE(feed.news().find("packet 1 2024-05-01T10:00:01.000000Z: 0x8001 "
                               "CMDU_AP_CAPABILITY_QUERY mid 1 from 02:00:00:00:00:01 to "
                               "02:00:00:00:01:00 (packet 1): no reply within 1 s"),
              std::string::npos);
    EXPECT_EQ(feed.news(), "");  // said once
}

TEST(Analysis, LogsStopAtTheirLimitAndCountTheRest) {
    corvex_analysis_options options{};
    // The limit holds for each log on its own: ten messages and ten problems each keep three and
    // count seven as not kept.
    options.kept = 3;
    Feed feed(options);
    for (int i = 0; i < 10; ++i) feed.add(i, kController, kAgent, 0x8000, static_cast<uint16_t>(i));
    const json report = feed.report();
    EXPECT_EQ(report["conversations"]["messages"].size(), 3u);
    EXPECT_EQ(report["capture"]["not_kept"]["messages"], 7);
    EXPECT_EQ(report["capture"]["not_kept"]["problems"], 7);  // ten unmatched Acks
}

TEST(Analysis, CutOrNullInputIsRefusedOrSkipped) {
    Feed feed;
    // A TLV that claims more bytes than the message holds is left out, not read.
    feed.add(0, kAgent, kMulticast, 0x0000, 1, {0x01, 0x00, 0x09, 0x02, 0, 0});
    EXPECT_FALSE(corvex_analysis_add(feed.get(), nullptr));
    EXPECT_FALSE(corvex_analysis_add(nullptr, nullptr));
    const json report = feed.report();
    ASSERT_EQ(report["map"]["devices"].size(), 1u);  // known by the frame's address only
    EXPECT_EQ(report["map"]["devices"][0]["al_mac"], "02:00:00:00:01:00");
    corvex_analysis_message late{};
    EXPECT_FALSE(corvex_analysis_add(feed.get(), &late));  // after finish
}

}  // namespace
