// The capture path below the reports: frames behind every link layer the tool reads, and
// reassembly that joins what came and says what did not.
#include <gtest/gtest.h>

#include <pcap/pcap.h>

#include "captures.h"
#include "cmdu_frame.h"
#include "formatting.h"
#include "message.h"
#include "reassembly.h"

namespace corvex::tool::testing {
namespace {

const std::string kAlMac = "01 0006 02aabbccdd01";
const std::string kEnd = "000000";

TEST(Frames, FindTheMessageBehindEveryLinkLayer) {
    const std::string cmdu = "893a 00 00 0002 1234 00 c0" + kAlMac + kEnd;
    struct Case {
        const char *what;
        int link;
        std::string bytes;
        std::vector<uint16_t> vlans;
        bool has_destination;
    } cases[] = {
        {"Ethernet", DLT_EN10MB, kMulticast + kAgent + cmdu, {}, true},
        {"one 802.1Q tag", DLT_EN10MB, kMulticast + kAgent + "8100 2064" + cmdu, {100}, true},
        {"two tags",
         DLT_EN10MB,
         kMulticast + kAgent + "88a8 000a 8100 0014" + cmdu,
         {10, 20},
         true},
        {"cooked v1", DLT_LINUX_SLL, "0002 0001 0006" + kAgent + "0000" + cmdu, {}, false},
        {"cooked v2",
         DLT_LINUX_SLL2,
         "893a 0000 00000003 0001 02 06" + kAgent + "0000" + cmdu.substr(4),
         {},
         false},
        {"cooked v2 with a tag",
         DLT_LINUX_SLL2,
         "8100 0000 00000003 0001 00 06" + kAgent + "0000 0064 893a" + cmdu.substr(4),
         {100},
         false},
    };
    for (const Case &c : cases) {
        const Bytes bytes = hex(c.bytes);
        const auto f = parse_cmdu_frame(c.link, bytes);
        ASSERT_TRUE(f.has_value()) << c.what;
        EXPECT_EQ(f->message_type(), 2) << c.what;
        EXPECT_EQ(f->message_id(), 0x1234) << c.what;
        EXPECT_TRUE(f->last_fragment()) << c.what;
        EXPECT_TRUE(f->relay()) << c.what;
        ASSERT_TRUE(f->source.has_value()) << c.what;
        EXPECT_EQ(mac_text(*f->source), "02:aa:bb:cc:dd:11") << c.what;
        EXPECT_EQ(f->destination.has_value(), c.has_destination) << c.what;
        EXPECT_EQ(f->cooked.has_value(), !c.has_destination) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(f->vlan_ids.begin(), f->vlan_ids.begin() + f->vlan_count),
                  c.vlans)
            << c.what;
        EXPECT_EQ(Bytes(f->tlvs.begin(), f->tlvs.end()), hex(kAlMac + kEnd)) << c.what;
    }
}

TEST(Frames, LeaveOtherTrafficAndShortFramesAlone) {
    const char *frames[] = {
        "0180c2000013 02aabbccdd11 0800 4500",       // IPv4
        "0180c2000013 02aabbccdd11 893a 0000 0002",  // header cut short
        "0180c2000013 02aabbccdd11 8100 0064",       // tag with nothing after
        "0180c2000013 02aabbccdd11 8100 0001 8100 0002 8100 0003 893a 0000 0002 0001 0080",
        "0180c2000013",  // no ethertype at all
    };
    for (const char *text : frames) {
        EXPECT_FALSE(parse_cmdu_frame(DLT_EN10MB, hex(text)).has_value()) << text;
    }
    EXPECT_FALSE(parse_cmdu_frame(DLT_LINUX_SLL2, hex("893a 0000")).has_value());
}

TEST(Frames, TheLiveFilterTakes1905FramesBehindUpToTwoTags) {
    pcap_t *dead = pcap_open_dead(DLT_EN10MB, 65535);
    bpf_program filter{};
    ASSERT_EQ(pcap_compile(dead, &filter, kLiveFilter, 1, PCAP_NETMASK_UNKNOWN), 0)
        << pcap_geterr(dead);
    const std::string cmdu = "893a 00 00 0002 0001 00 80 000000";
    const struct {
        std::string frame;
        bool taken;
    } cases[] = {
        {kMulticast + kAgent + cmdu, true},
        {kMulticast + kAgent + "8100 0064" + cmdu, true},
        {kMulticast + kAgent + "8100 0064 8100 00c8" + cmdu, true},
        {kMulticast + kAgent + "0800 4500 0000", false},
        {kMulticast + kAgent + "8100 0064 0800 4500", false},
    };
    for (const auto &c : cases) {
        const Bytes frame = hex(c.frame);
        pcap_pkthdr header{};
        header.caplen = header.len = static_cast<uint32_t>(frame.size());
        EXPECT_EQ(pcap_offline_filter(&filter, &header, frame.data()) != 0, c.taken) << c.frame;
    }
    pcap_freecode(&filter);
    pcap_close(dead);
}

TEST(Frames, KeepOnlyWholeTlvsAndTellWhatWasCut) {
    const TlvRun cut = whole_tlvs(hex(kAlMac + "01 0006 0200"));
    EXPECT_FALSE(cut.ended);
    EXPECT_EQ(cut.tlvs.size(), 9U);
    EXPECT_EQ(cut.cut_bytes, 5U);
    const TlvRun padded = whole_tlvs(hex(kAlMac + kEnd + "0000 0000"));
    EXPECT_TRUE(padded.ended);
    EXPECT_EQ(padded.tlvs.size(), 9U);
    EXPECT_EQ(padded.cut_bytes, 0U);
}

Packet packet_of(const Bytes &data, uint64_t number, uint32_t original = 0) {
    Packet p;
    p.number = number;
    p.data = data;
    p.original_size = original != 0 ? original : static_cast<uint32_t>(data.size());
    p.link_type = DLT_EN10MB;
    return p;
}

// Feeds frames to a reassembly in the order given and collects every message it gives,
// those left at the end included.
std::vector<Message> reassemble(const std::vector<Bytes> &frames) {
    Reassembly r;
    std::vector<Message> out;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto f = parse_cmdu_frame(DLT_EN10MB, frames[i]);
        for (Message &m : r.add(*f, packet_of(frames[i], i + 1))) out.push_back(std::move(m));
    }
    for (Message &m : r.finish()) out.push_back(std::move(m));
    return out;
}

const std::string kFirst = "01 0006 020000000001";
const std::string kSecond = "01 0006 020000000002";
const std::string kThird = "01 0006 020000000003";

TEST(Reassembly, JoinsFragmentsInOrderOrNot) {
    std::string all = kFirst;
    all += kSecond;
    all += kThird;
    all += kEnd;
    const Bytes f0 = frame(3, 7, 0, false, kFirst);
    const Bytes f1 = frame(3, 7, 1, false, kSecond);
    const Bytes f2 = frame(3, 7, 2, true, kThird + kEnd);
    for (const auto &order : {std::vector<Bytes>{f0, f1, f2}, std::vector<Bytes>{f2, f0, f1},
                              std::vector<Bytes>{f1, f2, f0}}) {
        const auto messages = reassemble(order);
        ASSERT_EQ(messages.size(), 1U);
        const Message &m = messages[0];
        EXPECT_TRUE(m.intact());
        EXPECT_EQ(m.first_packet, 1U) << "the message is dated by the fragment that came first";
        EXPECT_EQ(Bytes(m.tlv_bytes().begin(), m.tlv_bytes().end()), hex(all))
            << "fragment order, not arrival order; the padding of the fragments left out";
        EXPECT_EQ(m.bytes[6], 0) << "the joined header reads as one unfragmented message";
        EXPECT_EQ(m.bytes[7], 0x80);
        EXPECT_TRUE(delivery_notes(m).empty());
    }
}

TEST(Reassembly, ARepeatedFragmentIsNotedAndTheFirstCopyKept) {
    const Bytes f0 = frame(3, 7, 0, false, kFirst);
    const Bytes f1 = frame(3, 7, 1, false, kThird);
    const Bytes other1 = frame(3, 7, 1, true, kSecond + kEnd);
    const auto messages = reassemble({f0, f0, f1, other1});
    ASSERT_EQ(messages.size(), 1U);
    const Message &m = messages[0];
    EXPECT_TRUE(m.completion == Completion::unfinished) << "the copy flagged last was left out";
    EXPECT_EQ(Bytes(m.tlv_bytes().begin(), m.tlv_bytes().end()), hex(kFirst + kThird + kEnd));
    EXPECT_EQ(m.repeats,
              (std::vector<std::string>{
                  "fragment 0 came again in packet 2",
                  "fragment 1 came again in packet 4 with other bytes; the first is kept"}));
}

TEST(Reassembly, AMissingFragmentIsShownNeverGuessed) {
    const auto messages =
        reassemble({frame(3, 7, 0, false, kFirst), frame(3, 7, 2, true, kThird + kEnd)});
    ASSERT_EQ(messages.size(), 1U);
    const Message &m = messages[0];
    EXPECT_TRUE(m.completion == Completion::unfinished);
    EXPECT_EQ(m.missing, std::vector<uint8_t>{1});
    EXPECT_FALSE(m.intact());
    EXPECT_EQ(Bytes(m.tlv_bytes().begin(), m.tlv_bytes().end()), hex(kFirst + kThird + kEnd));
    const auto notes = delivery_notes(m);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].text, "fragment 1 never came");
}

TEST(Reassembly, AFirstFragmentAloneEndsSafelyAtTheEndOfTheCapture) {
    const auto messages = reassemble({frame(2, 7, 0, false, kFirst)});
    ASSERT_EQ(messages.size(), 1U);
    const Message &m = messages[0];
    EXPECT_FALSE(m.last_fragment_seen);
    EXPECT_EQ(Bytes(m.tlv_bytes().begin(), m.tlv_bytes().end()), hex(kFirst + kEnd))
        << "an unfinished message is closed like any other";
    EXPECT_EQ(message_tlvs(m).size(), 1U);
}

TEST(Reassembly, ANewFirstFragmentGivesUpThePartialMessageWithItsFragments) {
    const auto messages =
        reassemble({frame(3, 7, 0, false, kFirst), frame(3, 7, 0, true, kSecond + kEnd)});
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_TRUE(messages[0].completion == Completion::discarded);
    ASSERT_EQ(messages[0].fragments.size(), 1U);
    EXPECT_EQ(messages[0].fragments[0].packet, 1U);
    EXPECT_TRUE(messages[1].intact());
}

TEST(Reassembly, SendersAndTypesKeepTheirMessagesApart) {
    const auto messages = reassemble(
        {frame(3, 7, 0, false, kFirst), frame(3, 7, 0, true, kSecond + kEnd, "", kController),
         frame(4, 7, 0, true, kThird + kEnd), frame(3, 7, 1, true, kThird + kEnd)});
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_TRUE(messages[0].intact());
    EXPECT_TRUE(messages[1].intact());
    EXPECT_TRUE(messages[2].intact());
    EXPECT_EQ(messages[2].fragments.size(), 2U);
}

TEST(Reassembly, ACutByTheSnaplenIsTheCapturesDoingNotTheSenders) {
    Bytes whole = frame(2, 7, 0, true, kFirst + kEnd);
    const Bytes kept(whole.begin(), whole.begin() + 14 + 8 + 5);
    Reassembly r;
    auto messages = r.add(*parse_cmdu_frame(DLT_EN10MB, kept), packet_of(kept, 1, 60));
    ASSERT_EQ(messages.size(), 1U);
    const auto notes = delivery_notes(messages[0]);
    ASSERT_EQ(notes.size(), 1U) << "no word of a missing End of message";
    EXPECT_EQ(notes[0].text, "packet 1 was cut by the capture: 27 of 60 bytes kept");
}

}  // namespace
}  // namespace corvex::tool::testing
