// Service and BSS inventory TLVs: wire vectors in both directions, the empty and malformed
// values, nested lists that mix empty and full entries, SSID lengths and 16-bit counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Drives the codec for TLV types 0x80 to 0x84 with hex vectors and with records built by hand. The
// wire tests walk tables: vectors that must survive decode and encode, with a second wire text
// where trailing bytes are dropped, and vectors that must be refused. The field tests then look
// inside decoded records, and build records that sit on either side of a size limit. Tests share
// only constant tables, so they can run in any order.
const RoundTrip kRoundTrips[] = {
    {"supported services, none", "80 0001 00", nullptr},
    {"supported services, three", "80 0004 03 01 02 ff", nullptr},
    {"supported services ignore what follows the last one", "80 0004 01 05 aabb", "80 0002 01 05"},
    {"searched services, none", "81 0001 00", nullptr},
    {"searched services ignore what follows the last one", "81 0005 02 01 02 aabb",
     "81 0003 02 01 02"},
    {"radio identifier", "82 0006 02aabbcc0001", nullptr},
    {"operational BSSs, no radio", "83 0001 00", nullptr},
    {"operational BSSs without radios ignore what follows the count", "83 0003 00 ffff",
     "83 0001 00"},
    {"operational BSSs, a radio without BSSs before one with an empty and a named SSID",
     "83 0021 02  02aabbcc0001 00  02aabbcc0002 02  3c2eff000001 00  3c2eff000002 04 686f6d65",
     nullptr},
    {"operational BSSs ignore what follows the last BSS",
     "83 0010 01 02aabbcc0001 01 3c2eff000001 00 ee", "83 000f 01 02aabbcc0001 01 3c2eff000001 00"},
    {"associated clients, no BSS", "84 0001 00", nullptr},
    {"associated clients, a BSS without clients before one with a client",
     "84 0019 02  3c2eff000001 0000  3c2eff000002 0001 02aabbccdd99 0102", nullptr},
    {"associated clients ignore what follows the last BSS", "84 000a 01 3c2eff000001 0000 ee",
     "84 0009 01 3c2eff000001 0000"},
};

TEST(InventoryWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Every type here needs at least a count or an address, so a value of length 0 has nothing to
// decode; the table pins which type also prints a message.
TEST(InventoryWire, EmptyValuesAreRejectedAndOnlySearchedServicesSaySo) {
    const std::pair<const char *, const char *> cases[] = {
        {"80 0000", ""}, {"81 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"82 0000", ""}, {"83 0000", ""},
        {"84 0000", ""},
    };
    for (const auto &[text, said] : cases) {
        SCOPED_TRACE(text);
        const Bytes wire = hex(text);
        // The inner expectation runs inside the captured call, so one decode gives both the null
        // result and the text it printed.
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(wire), nullptr); }), said);
    }
}

// Each declared length agrees with the bytes given, so a refusal must come from the counts and
// sizes inside the value. In the last entry the length 0x10 is 1 + 6 + 2 + 6 + 1, one byte short
// of a full uptime.
const char *const kSilentRejections[] = {
    "80 0002 02 01",                                    // second service missing
    "81 0002 03 01",                                    // services cut short
    "82 0005 0102030405",                               // radio identifier too short
    "82 0007 01020304050607",                           // radio identifier too long
    "83 0007 01 02aabbcc0001",                          // BSS count missing
    "83 0008 02 02aabbcc0001 00",                       // second radio missing
    "83 000e 01 02aabbcc0001 01 3c2eff000001",          // SSID length missing
    "83 0011 01 02aabbcc0001 01 3c2eff000001 04 6869",  // SSID cut short
    "84 0008 01 3c2eff000001 00",                       // client count cut in half
    "84 0009 01 3c2eff000001 0001",                     // client missing
    "84 0010 01 3c2eff000001 0001 02aabbccdd99 01",     // uptime cut in half
};

TEST(InventoryWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// Empty entries stand before filled ones on purpose: a decoder that skipped them would put the
// second address where the first belongs. The length 0x21 is 1 + 7 + 7 + 7 + 11.
TEST(InventoryFields, RadiosAndBssesKeepTheirPositions) {
    auto r =
        decode<tlv_ap_oper_bss>(hex("83 0021 02  02aabbcc0001 00  02aabbcc0002 02  3c2eff000001 00"
                                    "  3c2eff000002 04 686f6d65"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->radios_nr, 2);
    EXPECT_EQ(r->radio[0].radio_id[5], 0x01);
    EXPECT_EQ(r->radio[0].bss_nr, 0);
    // A count of zero leaves the list pointer null, so readers must go by the count before they
    // touch the list.
    EXPECT_EQ(r->radio[0].bss, nullptr);
    const auto &second = r->radio[1];
    EXPECT_EQ(second.radio_id[5], 0x02);
    ASSERT_EQ(second.bss_nr, 2);
    EXPECT_EQ(second.bss[0].bssid[5], 0x01);
    EXPECT_EQ(second.bss[0].ssid_len, 0);
    EXPECT_EQ(second.bss[0].ssid[0], '\0');
    EXPECT_EQ(second.bss[1].bssid[5], 0x02);
    ASSERT_EQ(second.bss[1].ssid_len, 4);
    // Building the string from the bare array relies on a zero byte after the four SSID bytes.
    EXPECT_EQ(std::string(second.bss[1].ssid), "home");

    auto services = decode<tlv_searched_service>(hex("81 0003 02 a1 b2"));
    ASSERT_NE(services, nullptr);
    // Despite its name, this field holds the number of services, here the count byte 02.
    ASSERT_EQ(services->searched_services_list, 2);
    EXPECT_EQ(services->service[0], 0xa1);
    EXPECT_EQ(services->service[1], 0xb2);

    auto none = decode<tlv_supp_service>(hex("80 0001 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->supported_services, nullptr);
}

// One radio with one BSS whose SSID takes `length` bytes.
Bytes bss_with_ssid(size_t length) {
    // One byte counts the radios, 7 are the radio identifier and its BSS count, and 7 are the
    // BSSID and the SSID length. An SSID of 32 bytes gives 47, one of 255 gives 270, which needs
    // the high length byte as well.
    const size_t value = 1 + 7 + 7 + length;
    Bytes wire = hex("83 0000 01 02aabbcc0001 01 3c2eff000001");
    wire[1] = static_cast<uint8_t>(value >> 8);
    wire[2] = static_cast<uint8_t>(value);
    // The length must stay at or below 255; a larger one would wrap here and disagree with the
    // bytes appended next.
    wire.push_back(static_cast<uint8_t>(length));
    wire.insert(wire.end(), length, 'x');
    return wire;
}

// The limit is tested from both ends: wire to record with 32, 33 and 255 bytes, then record to
// wire with 33 and 32.
TEST(InventoryFields, SsidsLongerThan32BytesAreRefusedBothWays) {
    auto longest = decode<tlv_ap_oper_bss>(bss_with_ssid(32));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->radio[0].bss[0].ssid_len, 32);
    EXPECT_EQ(longest->radio[0].bss[0].ssid[31], 'x');
    // Even the longest SSID is followed by a zero, so the array has room for 33 characters.
    EXPECT_EQ(longest->radio[0].bss[0].ssid[32], '\0');
    EXPECT_EQ(encode(longest.get()), bss_with_ssid(32));
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(bss_with_ssid(33)), nullptr); }), "");
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(bss_with_ssid(255)), nullptr); }), "");

    // These records live on the stack and point at each other, so they are only encoded and never
    // handed to a release function.
    tlv_ap_oper_bss_entry bss{};
    bss.ssid_len = 33;
    tlv_ap_oper_bss_radio radio{{}, 1, &bss};
    tlv_ap_oper_bss record{MAP_TLV_AP_OPERATIONAL_BSS, 0, 1, &radio};
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
    // Only the length changes, which shows that the refusal just before came from the 33 and from
    // nothing else in the record.
    bss.ssid_len = 32;
    EXPECT_TRUE(encode(&record).has_value());
}

TEST(InventoryFields, ClientCountsTravelInTwoBytes) {
    std::vector<tlv_assoc_client_entry> clients(300);
    // The index goes into the last two address bytes and the uptime, so every client is distinct
    // and a misplaced entry shows.
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i].client_addr[4] = static_cast<uint8_t>(i >> 8);
        clients[i].client_addr[5] = static_cast<uint8_t>(i);
        clients[i].uptime = static_cast<uint16_t>(i);
    }
    tlv_assoc_client_bss bss{{0x3c, 0x2e, 0xff, 0, 0, 1}, 300, clients.data()};
    tlv_assoc_client record{MAP_TLV_ASSOCIATED_CLIENTS, 0, 1, &bss};
    auto wire = encode(&record);
    ASSERT_TRUE(wire.has_value());
    // Header 3, BSS count 1, BSSID with client count 8, then 8 for each client: 2412 bytes, of
    // which 2409 (0x0969) are the value.
    ASSERT_EQ(wire->size(), 3U + 1 + 8 + 300 * 8);
    EXPECT_EQ((*wire)[1], 0x09);  // value length 2409
    EXPECT_EQ((*wire)[2], 0x69);
    EXPECT_EQ((*wire)[3 + 1 + 6], 0x01);  // 300 clients
    EXPECT_EQ((*wire)[3 + 1 + 7], 0x2C);
    // Client 258 is chosen because 258 is 0x0102: its two uptime bytes differ, so a swapped byte
    // order would be seen. The 6 steps over the client's address.
    const size_t uptime_258 = 3 + 1 + 8 + 258 * 8 + 6;
    EXPECT_EQ((*wire)[uptime_258], 0x01);
    EXPECT_EQ((*wire)[uptime_258 + 1], 0x02);

    auto back = decode<tlv_assoc_client>(*wire);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->bss[0].assoc_clients_nr, 300);
    EXPECT_EQ(back->bss[0].clients[299].client_addr[4], 0x01);
    EXPECT_EQ(back->bss[0].clients[299].client_addr[5], 0x2B);
    EXPECT_EQ(back->bss[0].clients[258].uptime, 258);
}

TEST(InventoryFields, EncodingsAbove65535BytesAreRefused) {
    // 3 + 1 + 8 + 8 per client: 8190 clients are the most that fit 65535 bytes.
    std::vector<tlv_assoc_client_entry> clients(8191);
    // The vector already holds 8191 entries, so raising the count later stays within it. With 8190
    // the size is 12 + 65520 = 65532; one more client makes 65540.
    tlv_assoc_client_bss bss{{}, 8190, clients.data()};
    tlv_assoc_client record{MAP_TLV_ASSOCIATED_CLIENTS, 0, 1, &bss};
    auto largest = encode(&record);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65532U);

    bss.assoc_clients_nr = 8191;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

// Every allocation fails with the common text: the record, then each array: services, radios, BSSs,
// clients; and the encoder's buffer.
TEST(InventoryFields, EveryAllocationSiteReportsTheCommonText) {
    // The number beside each wire counts the decoder's allocations. For 0x83 it is 3: the record,
    // the radio array and the second radio's BSS array, as the first radio has no BSS and
    // allocates none.
    const CommonTextCase cases[] = {
        {"80 0002 01 05", 2},
        {"81 0003 02 01 02", 2},
        {"82 0006 02aabbccdd01", 1},
        {"83 0021 02 02aabbcc0001 00 02aabbcc0002 02 3c2eff000001 00 3c2eff000002 04 686f6d65", 3},
        {"84 0019 02 3c2eff000001 0000 3c2eff000002 0001 02aabbccdd99 0102", 3},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
