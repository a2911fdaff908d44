// The capture path below the reports that is the tool's own: the filter of live captures.
// Frames and reassembly are the pipeline's, tested through its C interface.
#include <gtest/gtest.h>

#include <pcap/pcap.h>

#include "captures.h"

namespace corvex::tool::testing {
namespace {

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

}  // namespace
}  // namespace corvex::tool::testing
