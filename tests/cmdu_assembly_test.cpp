// CMDU records from TLV streams: counting (with its trace on standard output), building,
// skipping TLVs that do not decode, bounded counting, comparison, release, and running out
// of memory at every allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "codec.h"
#include "map2.h"
#include "memory.h"
#include "test_memory.h"

namespace corvex::testing {
namespace {

// Exercises the path from a raw TLV stream to a CMDU record and back to freed memory. A stream is
// put together from hex pieces, copied to an exactly sized heap block and handed to
// map_build_cmdu, which counts the TLVs, decodes them one by one and keeps those that succeed.
// Since counting writes a trace to standard output and problems go to standard error, the tests
// capture both and compare the texts. Releasing is checked by comparing the number of live blocks
// before and after. The failure hook is shared state, so a test that arms it has to switch it off
// again.
struct Output {
    std::string out;
    std::string err;
};

// Runs f with both streams captured. GoogleTest allows one capture per stream at a time, so f must
// not call output_of again, directly or through build.
template <class F>
Output output_of(F &&f) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    f();
    Output o;
    // The expected messages have N after the function name, so the captured text must pass through
    // without_positions before it can match. The trace needs no such step.
    o.err = without_positions(::testing::internal::GetCapturedStderr());
    o.out = ::testing::internal::GetCapturedStdout();
    return o;
}

// unique_ptr does not call its deleter for a null pointer, so releasing null has a test of its own
// further down.
struct CmduRelease {
    void operator()(cmdu_cstruct *c) const { map_free_cmdu(c); }
};
using OwnedCmdu = std::unique_ptr<cmdu_cstruct, CmduRelease>;

// Built from a heap copy of exactly the stream's bytes, so a read past them is caught.
OwnedCmdu build(uint16_t type, const Bytes &stream, Output *output = nullptr,
                const char *rxif = "eth0", uint8_t *srcmac = nullptr, uint16_t mid = 0x1234) {
    // The copy is gone once build returns. The tests read the records after that, so a record must
    // not keep pointers into the stream.
    auto copy = exact_copy(stream);
    OwnedCmdu cmdu;
    const Output o =
        output_of([&] { cmdu.reset(map_build_cmdu(type, mid, rxif, srcmac, copy.get())); });
    if (output != nullptr) *output = o;
    return cmdu;
}

const char *const kAlMac1 = "01 0006 02aabbccdd01";
const char *const kAlMac2 = "01 0006 02aabbccdd02";
// Three tuples, the first of them empty: one byte for the tuple count, one for the empty tuple and
// 1 + 6 for each of the other two make 16 bytes, or 0x10.
const char *const kBridging = "04 0010 03 00 01 02aabbccdd10 01 02aabbccdd11";
const char *const kEnd = "00 0000";

// Nothing is appended automatically. The unbounded walk has no length to go by and stops at the
// End TLV, so a stream meant for it must finish with kEnd or another TLV of type 0.
Bytes concat(std::initializer_list<const char *> parts) {
    Bytes out;
    for (const char *part : parts) {
        const Bytes b = hex(part);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// The decoded records are stored as plain byte pointers. Their first byte is the TLV type, which
// tells the caller what to cast to.
uint8_t *record_at(const cmdu_cstruct &c, size_t i) {
    return c.tlvs[i];
}

TEST(CmduCount, TracesEveryTlvAndCountsThoseBeforeTheEnd) {
    struct Case {
        Bytes stream;
        uint8_t count;
        const char *trace;
    };
    // The trace includes the End TLV, so it has one line more than the count. In the last case
    // type ff is counted although nothing could decode it, and End announces two bytes that the
    // buffer does not hold: the walk has to stop at its header.
    const Case cases[] = {
        {hex(kEnd), 0, "tlv(0x0), len(0x0:0)\n"},
        {concat({kAlMac1, kEnd}), 1, "tlv(0x1), len(0x6:6)\ntlv(0x0), len(0x0:0)\n"},
        {concat({kBridging, "ff 0001 00", "00 0002"}), 2,
         "tlv(0x4), len(0x10:16)\ntlv(0xff), len(0x1:1)\ntlv(0x0), len(0x2:2)\n"},
    };
    for (const Case &c : cases) {
        auto copy = exact_copy(c.stream);
        // Starting from 0xEE makes sure that an expected 0 was really returned.
        uint8_t count = 0xEE;
        const Output o = output_of([&] { count = map_count_tlvs_in_stream(copy.get()); });
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(o.out, c.trace);
        EXPECT_EQ(o.err, "");
    }
    uint8_t count = 0xEE;
    const Output o = output_of([&] { count = map_count_tlvs_in_stream(nullptr); });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "[map_count_tlvs_in_stream:N]Stream is empty\n");
}

TEST(CmduBuild, DecodesEveryTlvBeforeTheEndIntoTheRecord) {
    uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x09};
    Output o;
    auto cmdu = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, concat({kAlMac1, kBridging, kEnd}), &o,
                      "wlan0", mac, 0xBEEF);
    ASSERT_NE(cmdu, nullptr);
    EXPECT_EQ(o.out, "tlv(0x1), len(0x6:6)\ntlv(0x4), len(0x10:16)\ntlv(0x0), len(0x0:0)\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(cmdu->message_version, 0);
    EXPECT_EQ(cmdu->message_type, CMDU_TYPE_TOPOLOGY_NOTIFICATION);
    EXPECT_EQ(cmdu->message_id, 0xBEEF);
    // No argument sets the relay indicator. It follows from the message type: 1 for the
    // notification here, 0 for the query below.
    EXPECT_EQ(cmdu->relay_indicator, 1);
    EXPECT_STREQ(cmdu->intf_name, "wlan0");
    EXPECT_EQ(Bytes(cmdu->origin, cmdu->origin + 6), Bytes(mac, mac + 6));
    ASSERT_EQ(cmdu->num_tlvs, 2);
    const auto *al_mac = reinterpret_cast<tlv_al_mac *>(record_at(*cmdu, 0));
    EXPECT_EQ(al_mac->tlv_type, TLV_TYPE_AL_MAC_ADDRESS_TYPE);
    EXPECT_EQ(al_mac->al_mac_address[5], 0x01);
    const auto *bridging = reinterpret_cast<tlv_device_bridge_cap *>(record_at(*cmdu, 1));
    EXPECT_EQ(bridging->tlv_type, TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES);
    EXPECT_EQ(bridging->bridging_tuples_nr, 3);

    EXPECT_EQ(build(CMDU_TYPE_TOPOLOGY_QUERY, hex(kEnd))->relay_indicator, 0);
}

TEST(CmduBuild, AStreamWithoutTlvsGivesARecordWithoutAnArray) {
    Output o;
    auto cmdu = build(CMDU_TYPE_TOPOLOGY_QUERY, hex(kEnd), &o);
    ASSERT_NE(cmdu, nullptr);
    EXPECT_EQ(o.out, "tlv(0x0), len(0x0:0)\n");
    EXPECT_EQ(cmdu->num_tlvs, 0);
    EXPECT_EQ(cmdu->tlvs, nullptr);

    // A null stream is reported but is not an error for the builder, which still returns a record
    // with no TLVs.
    OwnedCmdu none;
    o = output_of(
        [&] { none.reset(map_build_cmdu(CMDU_TYPE_TOPOLOGY_QUERY, 1, "x", nullptr, nullptr)); });
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->num_tlvs, 0);
    EXPECT_EQ(none->tlvs, nullptr);
    EXPECT_EQ(o.err, "[map_count_tlvs_in_stream:N]Stream is empty\n");
}

TEST(CmduBuild, TlvsThatDoNotDecodeAreLeftOutAndReported) {
    struct Case {
        const char *what;
        Bytes stream;
        uint8_t stored;
        const char *messages;
    };
    // The pair at the end of the message is TLVs counted and TLVs stored, so |3:2| means one was
    // lost. A wrong length fails silently in the decoder and leaves just this summary, while an
    // unknown type adds a line of its own before it.
    const Case cases[] = {
        {"a wrong length for the type", concat({kAlMac1, "01 0005 0102030405", kAlMac2, kEnd}), 2,
         "[map_build_cmdu:N]Decoding failed for some of the tlv streams! |3:2|\n"},
        {"an unsupported type", concat({kAlMac1, "02 0002 abcd", kAlMac2, kEnd}), 2,
         "[map_get_tlv_cstruct:N]Unknown TLV|0x02|\n"
         "[map_build_cmdu:N]Decoding failed for some of the tlv streams! |3:2|\n"},
        {"nothing decodes", concat({"02 0000", "01 0000", kEnd}), 0,
         "[map_get_tlv_cstruct:N]Unknown TLV|0x02|\n"
         "[map_build_cmdu:N]Decoding failed for some of the tlv streams! |2:0|\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const long live = live_blocks();
        Output o;
        auto cmdu = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, c.stream, &o);
        ASSERT_NE(cmdu, nullptr);
        EXPECT_EQ(o.err, c.messages);
        ASSERT_EQ(cmdu->num_tlvs, c.stored);
        // When nothing was stored the array pointer is null, the same result as for a stream
        // without TLVs.
        if (c.stored == 0) {
            EXPECT_EQ(cmdu->tlvs, nullptr);
        } else {
            // Stream order, no gaps.
            EXPECT_EQ(reinterpret_cast<tlv_al_mac *>(record_at(*cmdu, 0))->al_mac_address[5], 1);
            EXPECT_EQ(reinterpret_cast<tlv_al_mac *>(record_at(*cmdu, 1))->al_mac_address[5], 2);
        }
        // The record must be released before the block count is compared, or its own memory would
        // look like a leak.
        cmdu.reset();
        EXPECT_EQ(live_blocks(), live);
    }
}

// 3 + 65535 does not fit 16 bits; the walk must still step over the whole TLV.
TEST(CmduBuild, StepsOverTheLongestTlvWhole) {
    Bytes stream = hex("f0 ffff");
    // The filler is not zero, so a wrong step cannot land on something that looks like End. In 16
    // bits 3 + 65535 wraps to 2, and the next header would then be read as ff 01 01.
    stream.resize(3 + 0xFFFF, 0x01);
    const Bytes tail = concat({kAlMac1, kEnd});
    stream.insert(stream.end(), tail.begin(), tail.end());

    auto copy = exact_copy(stream);
    uint8_t count = 0;
    const Output counted = output_of([&] { count = map_count_tlvs_in_stream(copy.get()); });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(counted.out,
              "tlv(0xf0), len(0xffff:65535)\ntlv(0x1), len(0x6:6)\ntlv(0x0), len(0x0:0)\n");
    EXPECT_EQ(map_count_tlvs_safe(copy.get(), stream.size()), 2);

    Output o;
    auto cmdu = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, stream, &o);
    ASSERT_NE(cmdu, nullptr);
    // The long TLV is counted but its type is unknown, so one record remains. It can be found only
    // if the builder's own walk also steps the full 65538 bytes.
    ASSERT_EQ(cmdu->num_tlvs, 1);
    EXPECT_EQ(record_at(*cmdu, 0)[0], TLV_TYPE_AL_MAC_ADDRESS_TYPE);
    EXPECT_EQ(o.err,
              "[map_get_tlv_cstruct:N]Unknown TLV|0xf0|\n"
              "[map_build_cmdu:N]Decoding failed for some of the tlv streams! |2:1|\n");
}

TEST(CmduBuild, RefusesTypesWithoutARowBeforeAllocatingOrCounting) {
    // Zero makes no allocation fail and restarts the counter, so the final check sees the
    // allocations of this call alone.
    fail_allocation(0);
    Output o;
    EXPECT_EQ(build(0x0004, concat({kAlMac1, kEnd}), &o, nullptr, nullptr), nullptr);
    EXPECT_EQ(o.err, "[map_build_cmdu:N]Not a valid map cmdu(0x0004)\n");
    // The missing trace shows that the type is rejected before the stream is walked.
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(allocations(), 0U);
}

TEST(CmduBuild, InterfaceNameAndSenderAreOptionalAndTheNameIsCutTo15) {
    auto none = build(CMDU_TYPE_TOPOLOGY_QUERY, hex(kEnd), nullptr, nullptr, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Bytes(none->intf_name, none->intf_name + 16), Bytes(16, 0));
    EXPECT_EQ(Bytes(none->origin, none->origin + 6), Bytes(6, 0));

    // Fifteen characters and the terminator fill the 16-byte field exactly, so this name must
    // survive uncut.
    const std::string fifteen = "abcdefghijklmno";
    EXPECT_STREQ(build(CMDU_TYPE_TOPOLOGY_QUERY, hex(kEnd), nullptr, fifteen.c_str())->intf_name,
                 fifteen.c_str());
    const std::string longer = fifteen + "pqrstuvwxyz";
    auto cut = build(CMDU_TYPE_TOPOLOGY_QUERY, hex(kEnd), nullptr, longer.c_str());
    ASSERT_NE(cut, nullptr);
    // All 16 bytes are compared, not just the text up to the first zero, which proves that the
    // last byte is the terminator.
    EXPECT_EQ(std::string(cut->intf_name, 16), fifteen + '\0');
}

TEST(CmduBuild, MoreThan255TlvsAreCountedAs255AndRefused) {
    auto stream_of = [](size_t tlvs) {
        Bytes stream;
        for (size_t i = 0; i < tlvs; ++i) {
            const Bytes b = hex(kAlMac1);
            stream.insert(stream.end(), b.begin(), b.end());
        }
        // Three zero bytes form the End TLV.
        stream.resize(stream.size() + 3, 0);
        return stream;
    };
    Bytes many = stream_of(256);
    uint8_t count = 0;
    const Output counted = output_of([&] { count = map_count_tlvs_in_stream(many.data()); });
    EXPECT_EQ(count, 255);
    // 256 TLVs and End give 257 lines: the walk goes on to the end although the returned count
    // stays at 255, the most its type can hold.
    EXPECT_EQ(std::count(counted.out.begin(), counted.out.end(), '\n'), 257);
    EXPECT_EQ(map_count_tlvs_safe(many.data(), many.size()), 255);

    const long live = live_blocks();
    Output o;
    EXPECT_EQ(build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, many, &o), nullptr);
    // The message gives the real number, 256, so the builder does not rely on the capped count.
    // With that count alone, 256 TLVs would look like 255 and be accepted.
    EXPECT_EQ(o.err, "[map_build_cmdu:N]Too many tlvs in stream(256)\n");
    EXPECT_EQ(live_blocks(), live);

    // 255 is the largest stream that is accepted, and its last record, at index 254, must be
    // filled.
    auto full = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, stream_of(255));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->num_tlvs, 255);
    EXPECT_EQ(record_at(*full, 254)[0], TLV_TYPE_AL_MAC_ADDRESS_TYPE);
}

TEST(CmduCountSafe, CountsWholeTlvsWithinTheBoundOnly) {
    struct Case {
        const char *what;
        Bytes stream;
        size_t bound;  // the buffer holds exactly this many bytes
        uint8_t count;
        const char *messages;
    };
    // In the first case the header of the second TLV ends exactly at byte 12 and promises ten
    // more. It is not counted, and the message names the whole bound of 12 rather than what is
    // left. A rest of one or two bytes cannot hold a header and ends the count without a message.
    const Case cases[] = {
        {"the last TLV runs past the bound", concat({kAlMac1, "01 000a"}), 12, 1,
         "[map_count_tlvs_safe:N]Last tlv(0x1) length(10) is more than stream len(12)\n"},
        {"the only TLV runs past the bound", hex("01 0006 02aa"), 5, 0,
         "[map_count_tlvs_safe:N]Last tlv(0x1) length(6) is more than stream len(5)\n"},
        {"stops at End of message", concat({kAlMac1, kEnd, kAlMac2}), 21, 1, ""},
        {"whole TLVs without End of message", concat({kAlMac1, kAlMac2}), 18, 2, ""},
        {"a fragment shorter than a header is left alone", concat({kAlMac1, "01 00"}), 11, 1, ""},
        {"a single byte", hex("01"), 1, 0, ""},
        {"End of message first", hex(kEnd), 3, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.stream.size(), c.bound);
        auto copy = exact_copy(c.stream);
        uint8_t count = 0xEE;
        const Output o = output_of([&] { count = map_count_tlvs_safe(copy.get(), c.bound); });
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(o.err, c.messages);
        EXPECT_EQ(o.out, "") << "no trace";
    }
    struct Empty {
        uint8_t *stream;
        size_t bound;
    };
    Bytes stream = hex(kEnd);
    // A null stream and a bound of 0 are both reported as empty, whereas the single byte in the
    // table above gives 0 silently.
    for (const Empty &e : {Empty{nullptr, 3}, Empty{stream.data(), 0}}) {
        uint8_t count = 0xEE;
        const Output o = output_of([&] { count = map_count_tlvs_safe(e.stream, e.bound); });
        EXPECT_EQ(count, 0);
        EXPECT_EQ(o.err, "[map_count_tlvs_safe:N]Stream is empty\n");
    }
}

TEST(CmduCompare, TheMessageCountsNotWhereItCameFrom) {
    const Bytes stream = concat({kAlMac1, kBridging, kEnd});
    uint8_t mac_a[6] = {2, 0, 0, 0, 0, 1};
    uint8_t mac_b[6] = {2, 0, 0, 0, 0, 2};
    auto a = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, stream, nullptr, "eth0", mac_a);
    // The interface and the sender differ from those of the first record, and the two must still
    // compare equal.
    auto b = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, stream, nullptr, "wlan1", mac_b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(map_compare_cmdu_cstruct(a.get(), b.get()));
    EXPECT_TRUE(map_compare_cmdu_cstruct(a.get(), a.get()));
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), nullptr));
    EXPECT_FALSE(map_compare_cmdu_cstruct(nullptr, a.get()));
    // Two null pointers do not count as equal, so a caller cannot use the comparison to find that
    // both messages are absent.
    EXPECT_FALSE(map_compare_cmdu_cstruct(nullptr, nullptr));

    auto other_mid = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, stream, nullptr, "eth0", mac_a, 99);
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), other_mid.get()));
    auto other_type = build(CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH, stream);
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), other_type.get()));
    auto other_tlv = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, concat({kAlMac2, kBridging, kEnd}));
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), other_tlv.get()));
    // The last record differs: every pair is compared, not only the first.
    auto other_last =
        build(CMDU_TYPE_TOPOLOGY_NOTIFICATION,
              concat({kAlMac1, "04 0010 03 00 01 02aabbccdd10 01 02aabbccdd12", kEnd}));
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), other_last.get()));
    auto fewer = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, concat({kAlMac1, kEnd}));
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), fewer.get()));

    b->relay_indicator = 0;
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), b.get()));
    // The relay indicator is put back first, which leaves the version as the one difference in the
    // next comparison.
    b->relay_indicator = 1;
    b->message_version = 1;
    EXPECT_FALSE(map_compare_cmdu_cstruct(a.get(), b.get()));
}

TEST(CmduRelease, ReleasesEverythingAndIgnoresNull) {
    EXPECT_EQ(stderr_of([] {
                  map_free_cmdu(nullptr);
                  map_free_tlv_stream_list(nullptr, 3);
              }),
              "");
    const long live = live_blocks();
    // The array is zeroed so that entry 1 stays null. The release has to pass over that gap, free
    // entries 0 and 2, and then free the array itself; stopping at the first null would leave the
    // last block alive.
    auto **list = static_cast<uint8_t **>(mem::alloc_zeroed(3, sizeof(uint8_t *)));
    list[0] = static_cast<uint8_t *>(mem::alloc(9));
    list[2] = static_cast<uint8_t *>(mem::alloc(3));
    map_free_tlv_stream_list(list, 3);
    EXPECT_EQ(live_blocks(), live);
}

TEST(CmduBuild, RunningOutOfMemoryAnywhereLeaksNothing) {
    const Bytes stream = concat({kAlMac1, kBridging, kEnd});
    const char *const trace =
        "tlv(0x1), len(0x6:6)\ntlv(0x4), len(0x10:16)\ntlv(0x0), len(0x0:0)\n";
    // Each round makes a later allocation fail. The loop needs no upper limit, because it ends in
    // the first round where the build finishes with fewer than n allocations.
    for (size_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        const long live = live_blocks();
        Output o;
        fail_allocation(n);
        auto cmdu = build(CMDU_TYPE_TOPOLOGY_NOTIFICATION, stream, &o);
        // This must be read before fail_allocation(0), which restarts the counter.
        const bool failed = allocations() >= n;
        fail_allocation(0);
        if (!failed) {
            ASSERT_NE(cmdu, nullptr);
            EXPECT_EQ(cmdu->num_tlvs, 2);
            EXPECT_GT(n, 4U) << "the record, the array and at least a record per TLV";
            break;
        }
        // The first allocation is the record and fails before the stream is counted, so there is
        // no trace. The second is the array, whose size depends on the count, so by then the trace
        // is out. Both make the whole build fail.
        if (n <= 2) {
            EXPECT_EQ(cmdu, nullptr);
            EXPECT_EQ(o.err, "[map_build_cmdu:N]Insufficient memory!\n");
            EXPECT_EQ(o.out, n == 1 ? "" : trace);
        } else {
            // From the third allocation on, the failure hits the decoding of one TLV. The other
            // one is still stored, hence |2:1| and a usable record.
            ASSERT_NE(cmdu, nullptr) << "a TLV that cannot be decoded is left out";
            EXPECT_EQ(cmdu->num_tlvs, 1);
            // The text is searched rather than compared whole, since the decoder can print its own
            // message ahead of the summary.
            EXPECT_NE(o.err.find("Decoding failed for some of the tlv streams! |2:1|\n"),
                      std::string::npos)
                << o.err;
        }
        cmdu.reset();
        EXPECT_EQ(live_blocks(), live);
    }
}

}  // namespace
}  // namespace corvex::testing
