// Records a caller builds by hand: tlv_free_internal_members releases exactly the heap
// members the record's counts and lengths say it owns, and leaves the rest to the caller.
#include <gtest/gtest.h>

#include <cstdint>

#include "codec.h"
#include "map2.h"
#include "memory.h"
#include "test_memory.h"

namespace corvex::testing {
namespace {

template <class R>
void release_members(R &record) {
    tlv_free_internal_members(reinterpret_cast<uint8_t *>(&record));
}

TEST(CallerRecords, AChannelReportListIsReleasedWhateverItsLengthSays) {
    // An operating class without channels (report length 1) that still holds a list.
    auto *report = static_cast<tlv_beacon_metrics_query_ch_report *>(
        mem::alloc_zeroed(1, sizeof(tlv_beacon_metrics_query_ch_report)));
    report->report_len = 1;
    report->ch_list = static_cast<uint8_t *>(mem::alloc_zeroed(1, 1));
    tlv_beacon_metrics_query query{};
    query.tlv_type = MAP_TLV_BEACON_METRICS_QUERY;
    query.ch_reports_nr = 1;
    query.ch_report = report;
    const long before = live_blocks();
    release_members(query);
    EXPECT_EQ(live_blocks(), before - 2) << "the report array and its channel list";
}

TEST(CallerRecords, BuffersWithoutALengthStayWithTheCaller) {
    // A length of 0 says the record owns nothing there, whatever the pointer holds.
    auto *frame = static_cast<uint8_t *>(mem::alloc_zeroed(4, 1));
    tlv_tunneled tunneled{MAP_TLV_TUNNELED, 0, frame};
    auto *stamp = static_cast<char *>(mem::alloc_zeroed(4, 1));
    tlv_ch_scan_res result{};
    result.tlv_type = MAP_TLV_CHANNEL_SCAN_RES;
    result.time_len = 0;
    result.timestamp = stamp;

    const long before = live_blocks();
    release_members(tunneled);
    release_members(result);
    EXPECT_EQ(live_blocks(), before);
    mem::release(frame);
    mem::release(stamp);

    // With their lengths set, the same buffers are the record's.
    tunneled.tlv_len = 4;
    tunneled.frame_body = static_cast<uint8_t *>(mem::alloc_zeroed(4, 1));
    result.time_len = 4;
    result.timestamp = static_cast<char *>(mem::alloc_zeroed(4, 1));
    release_members(tunneled);
    release_members(result);
    EXPECT_EQ(live_blocks(), before - 2);
}

}  // namespace
}  // namespace corvex::testing
