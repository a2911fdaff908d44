// The inspector's capture path: pcap records, 1905.1 frames and fragment reassembly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cmdu_frame.h"
#include "codec.h"
#include "pcap_file.h"
#include "reassembly.h"

namespace corvex::inspect {
namespace {

using corvex::testing::Bytes;
using corvex::testing::hex;

const char *const kDst = "0180c2000013";
const char *const kSrc = "02aabbccdd01";

// An Ethernet frame carrying a 1905.1 fragment.
Bytes frame(const std::string &tags, uint16_t mid, uint8_t fragment, bool last,
            const std::string &tlvs) {
    char header[32];
    std::snprintf(header, sizeof header, "893a 00 00 0002 %04x %02x %02x", mid, fragment,
                  last ? 0x80 : 0x00);
    return hex(std::string(kDst) + kSrc + tags + header + tlvs);
}

TEST(Capture, ReadsRecordsInEitherByteOrder) {
    const Bytes little =
        hex("d4c3b2a1 0200 0400 00000000 00000000 ffff0000 01000000"
            "01000000 02000000 03000000 03000000 aabbcc");
    const Bytes big =
        hex("a1b2c3d4 0002 0004 00000000 00000000 0000ffff 00000001"
            "00000001 00000002 00000003 00000003 aabbcc");
    for (const Bytes &file : {little, big}) {
        std::string error;
        const auto packets = read_pcap(file, error);
        EXPECT_EQ(error, "");
        ASSERT_EQ(packets.size(), 1U);
        EXPECT_EQ(packets[0].seconds, 1U);
        EXPECT_EQ(packets[0].fraction, 2U);
        EXPECT_EQ(Bytes(packets[0].data.begin(), packets[0].data.end()), hex("aabbcc"));
    }
}

TEST(Capture, RefusesWhatItCannotRead) {
    const std::string files[] = {
        "d4c3b2a1 0200",                                                    // short header
        "0a0d0d0a 00000000 00000000 00000000 00000000 00000000",            // pcapng
        "d4c3b2a1 0200 0400 00000000 00000000 ffff0000 69000000",           // not Ethernet
        "d4c3b2a1 0200 0400 00000000 00000000 ffff0000 01000000 01000000",  // cut record
        std::string("d4c3b2a1 0200 0400 00000000 00000000 ffff0000 01000000") +
            "01000000 02000000 04000000 04000000 aabbcc",  // record past the end
    };
    for (const std::string &text : files) {
        std::string error;
        EXPECT_TRUE(read_pcap(hex(text), error).empty());
        EXPECT_NE(error, "") << text;
    }
}

TEST(Frames, FindTheMessageBehindVlanTagsAndDropPadding) {
    const Bytes tagged = frame("8100 0064", 0x1234, 0, true, "01 0006 020000000001 000000 0000");
    const auto f = parse_cmdu_frame(tagged);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->message_type, 2);
    EXPECT_EQ(f->message_id, 0x1234);
    EXPECT_TRUE(f->last_fragment);
    EXPECT_FALSE(f->relay);
    EXPECT_EQ(f->source[5], 0x01);
    const TlvRun run = whole_tlvs(f->tlvs);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.tlvs.size(), 9U);

    EXPECT_FALSE(parse_cmdu_frame(hex(std::string(kDst) + kSrc + "0800 4500")).has_value());
    EXPECT_FALSE(parse_cmdu_frame(hex(std::string(kDst) + kSrc + "893a 0000")).has_value());
}

TEST(Frames, KeepOnlyWholeTlvs) {
    const TlvRun cut = whole_tlvs(hex("01 0006 020000000001 01 0006 0200"));
    EXPECT_FALSE(cut.ended);
    EXPECT_EQ(cut.tlvs.size(), 9U);
    EXPECT_EQ(whole_tlvs(hex("01 00")).tlvs.size(), 0U);
}

TEST(Reassembly, JoinsFragmentsInOrderAndClosesTheStream) {
    Reassembly r;
    const Bytes first = frame("", 7, 0, false, "01 0006 020000000001 000000");
    const Bytes second = frame("", 7, 1, true, "01 0006 020000000002 000000");
    EXPECT_FALSE(r.add(*parse_cmdu_frame(first), 0).has_value());
    const auto message = r.add(*parse_cmdu_frame(second), 1);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->fragments, 2);
    EXPECT_TRUE(message->terminated);
    EXPECT_EQ(message->first_packet, 0U);
    EXPECT_EQ(message->tlvs, hex("01 0006 020000000001 01 0006 020000000002 000000"))
        << "the padding of the first fragment is not part of the message";
    EXPECT_TRUE(r.unfinished().empty());
}

TEST(Reassembly, AFragmentOutOfSequenceStartsOver) {
    Reassembly r;
    const Bytes first = frame("", 7, 0, false, "01 0006 020000000001");
    const Bytes third = frame("", 7, 2, true, "01 0006 020000000003");
    EXPECT_FALSE(r.add(*parse_cmdu_frame(first), 0));
    const auto late = r.add(*parse_cmdu_frame(third), 1);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->header.fragment_id, 2) << "the message is known to miss its start";
    EXPECT_FALSE(late->terminated);
    EXPECT_EQ(late->tlvs, hex("01 0006 020000000003 000000"));
}

}  // namespace
}  // namespace corvex::inspect
