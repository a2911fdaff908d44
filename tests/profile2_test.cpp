// Profile-2 capability and traffic separation TLVs: wire vectors in both directions, the
// empty and malformed values, the low bits that packed fields send, the heap SSIDs of the
// traffic separation policy and the BSSID that only two error reasons carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "test_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Checks the codec on TLV types b3, b4, b5, b6, bc and be, first through tables of wire bytes and
// then through the records themselves. In this table the third string holds the bytes expected
// back from encoding when they differ from the input, and null stands for the same bytes again.
// The tests after the tables read decoded fields, build records by hand to reach values that no
// decode yields, such as 5 in a two-bit field, and count heap blocks. Records built by hand give 0
// as their length, so the length on the wire has to come from the encoder.
const RoundTrip kRoundTrips[] = {
    {"Multi-AP profile", "b3 0001 02", nullptr},
    {"profile-2 AP capability", "b4 0004 0005 c0 08", nullptr},
    {"profile-2 AP capability, reserved bits are not sent", "b4 0004 ffff ff 08",
     "b4 0004 ffff c0 08"},
    {"profile-2 AP capability ignores what follows", "b4 0006 0005 40 08 aabb",
     "b4 0004 0005 40 08"},
    {"default 802.1Q settings", "b5 0003 000a e0", nullptr},
    {"default 802.1Q settings, reserved bits are not sent", "b5 0003 0fff 5f", "b5 0003 0fff 40"},
    {"default 802.1Q settings ignore what follows", "b5 0004 000a e0 ff", "b5 0003 000a e0"},
    {"traffic separation, no SSID", "b6 0001 00", nullptr},
    {"traffic separation without SSIDs ignores what follows the count", "b6 0003 00 aabb",
     "b6 0001 00"},
    {"traffic separation, an empty SSID before a named one",
     "b6 000b 02  00 0064  04 686f6d65 00c8", nullptr},
    {"traffic separation, an SSID holding a zero byte", "b6 0007 01  03 610062 0fff", nullptr},
    {"traffic separation ignores what follows the last SSID", "b6 0006 01 00 0064 eeee",
     "b6 0004 01 00 0064"},
    {"profile-2 error with a BSSID (reason 7)", "bc 0007 07 3c2eff000001", nullptr},
    {"profile-2 error with a BSSID (reason 8)", "bc 0007 08 3c2eff000001", nullptr},
    {"profile-2 error without a BSSID", "bc 0001 01", nullptr},
    {"profile-2 error, other reasons ignore a BSSID after them", "bc 0007 09 3c2eff000001",
     "bc 0001 09"},
    {"radio advanced capabilities, combined fronthaul and backhaul", "be 0007 02aabbcc0001 80",
     nullptr},
    {"radio advanced capabilities, combined profiles", "be 0007 02aabbcc0001 40", nullptr},
    {"radio advanced capabilities, reserved bits are not sent", "be 0007 02aabbcc0001 ff",
     "be 0007 02aabbcc0001 c0"},
    {"radio advanced capabilities ignore what follows", "be 0008 02aabbcc0001 80 ff",
     "be 0007 02aabbcc0001 80"},
};

TEST(Profile2Wire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Type b3 expects no text: a zero length is refused there without the message that the five other
// types print.
TEST(Profile2Wire, EmptyValuesAreRejectedAndAllButTheProfileSaySo) {
    const std::pair<const char *, const char *> cases[] = {
        {"b3 0000", ""},
        {"b4 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"b5 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"b6 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"bc 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
        {"be 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        // The decode runs inside the capture, so one call is checked both for its null result and
        // for the exact text it writes.
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(hex(c.first)), nullptr); }), c.second);
    }
}

// Each entry declares a nonzero length that matches the bytes given, so the refusal comes from the
// layout of the value and not from the check for an empty one. In b6 0003 ff 00 00, 255 SSIDs are
// announced while two bytes remain, and even an empty SSID takes three: its length byte and a
// two-byte VLAN ID.
const char *const kSilentRejections[] = {
    "b3 0002 0203",           // profile too long
    "b4 0003 0005 c0",        // maximum VLAN count missing
    "b4 0001 00",             // reserved bytes cut in half
    "b5 0002 000a",           // PCP byte missing
    "b5 0001 00",             // VLAN ID cut in half
    "b6 0001 01",             // the one SSID missing
    "b6 0004 01 05 6162",     // SSID cut short
    "b6 0005 01 02 6162 00",  // VLAN ID cut in half
    "b6 0004 02 00 0064",     // second SSID missing
    "b6 0003 ff 00 00",       // a count far beyond the value
    "bc 0001 07",             // BSSID missing
    "bc 0006 08 3c2eff0000",  // BSSID cut short
    "be 0006 02aabbcc0001",   // capability byte missing
    "be 0005 02aabbcc00",     // radio identifier cut short
};

TEST(Profile2Wire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(Profile2Fields, CapabilityValuesLandInTheirFields) {
    auto cap = decode<tlv_profile2_ap_cap>(hex("b4 0004 0005 c0 08"));
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->tlv_type, MAP_TLV_PROFILE2_AP_CAPABILITY);
    EXPECT_EQ(cap->tlv_len, 4);
    EXPECT_EQ(cap->reserved, 5);
    // The counter is the top two bits of its byte: 0xc0 is 1100 0000, which gives 3.
    EXPECT_EQ(cap->byte_counter, 3);
    EXPECT_EQ(cap->max_vids, 8);

    auto vlan = decode<tlv_default_8021q_settings>(hex("b5 0003 0102 e0"));
    ASSERT_NE(vlan, nullptr);
    EXPECT_EQ(vlan->primary_vid, 0x0102);
    // The priority is the top three bits: 0xe0 is 1110 0000, which gives 7.
    EXPECT_EQ(vlan->pcp, 7);

    auto profile = decode<tlv_map_profile>(hex("b3 0001 02"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->profile, 2);

    auto adv = decode<tlv_ap_radio_adv_cap>(hex("be 0007 02aabbcc0001 80"));
    ASSERT_NE(adv, nullptr);
    EXPECT_EQ(adv->radio_id[5], 0x01);
    // Bit 7 is the fronthaul and backhaul flag and bit 6 the profile flag, so 0x80 sets the first
    // alone.
    EXPECT_EQ(adv->combined_front_back, 1);
    EXPECT_EQ(adv->combined_p1_p2, 0);

    auto err = decode<tlv_profile2_err_code>(hex("bc 0007 07 3c2eff000001"));
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->reason_code, 7);
    EXPECT_EQ(err->bssid[0], 0x3c);
    EXPECT_EQ(err->bssid[5], 0x01);
}

// Out-of-range values in packed fields: only their low bits travel.
TEST(Profile2Fields, PackedFieldsSendOnlyTheirLowBits) {
    // 5 is binary 101; its low two bits, 01, move up to bits 7 and 6 and give 0x40.
    tlv_profile2_ap_cap cap{MAP_TLV_PROFILE2_AP_CAPABILITY, 0, 0x0102, 5, 9};
    EXPECT_EQ(encode(&cap), hex("b4 0004 0102 40 09"));

    // 9 is binary 1001; its low three bits, 001, move up to bits 7 to 5 and give 0x20, so the
    // value reads back as 1.
    tlv_default_8021q_settings vlan{MAP_TLV_DEFAULT_8021Q_SETTINGS, 0, 10, 9};
    const auto wire = encode(&vlan);
    EXPECT_EQ(wire, hex("b5 0003 000a 20"));
    auto back = decode<tlv_default_8021q_settings>(*wire);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pcp, 1);

    tlv_ap_radio_adv_cap both{
        MAP_TLV_AP_RADIO_ADV_CAPABILITY, 0, {2, 0xaa, 0xbb, 0xcc, 0, 1}, 1, 1};
    EXPECT_EQ(encode(&both), hex("be 0007 02aabbcc0001 c0"));
    // A flag is sent by its lowest bit, not by being nonzero: 2 goes out as 0 and 3 as 1, which
    // leaves only bit 6, 0x40.
    tlv_ap_radio_adv_cap even{
        MAP_TLV_AP_RADIO_ADV_CAPABILITY, 0, {2, 0xaa, 0xbb, 0xcc, 0, 1}, 2, 3};
    EXPECT_EQ(encode(&even), hex("be 0007 02aabbcc0001 40"));
}

// The two records differ only in their BSSID. With reason 1 that field is not sent, and the
// comparison must ignore it too; with 7 or 8 the same difference makes them unequal.
TEST(Profile2Fields, OnlyReasonsSevenAndEightCarryTheBssid) {
    tlv_profile2_err_code a{MAP_TLV_PROFILE2_ERR_CODE, 0, 1, {1, 2, 3, 4, 5, 6}};
    tlv_profile2_err_code b{MAP_TLV_PROFILE2_ERR_CODE, 0, 1, {6, 5, 4, 3, 2, 1}};
    EXPECT_EQ(encode(&a), hex("bc 0001 01"));
    auto *pa = reinterpret_cast<uint8_t *>(&a);
    auto *pb = reinterpret_cast<uint8_t *>(&b);
    EXPECT_TRUE(map_compare_tlv_cstructs(pa, pb));
    for (uint8_t reason : {7, 8}) {
        a.reason_code = b.reason_code = reason;
        const auto wire = encode(&a);
        ASSERT_TRUE(wire.has_value());
        // Three header bytes, the reason and six bytes of BSSID.
        EXPECT_EQ(wire->size(), 10U);
        EXPECT_FALSE(map_compare_tlv_cstructs(pa, pb));
    }
}

TEST(Profile2Fields, DecodedSsidsAreStringsEvenWhenEmpty) {
    auto r =
        decode<tlv_traffic_sep_policy>(hex("b6 000f 03  00 0064  04 686f6d65 00c8  01 00 0001"));
    ASSERT_NE(r, nullptr);
    // A wrong count ends the test here, because the lines below index the array up to 2.
    ASSERT_EQ(r->nbr_ssid, 3);
    EXPECT_EQ(r->data[0].ssid_len, 0);
    // An empty SSID still gets a string of its own holding just the terminator, so readers need no
    // null check.
    ASSERT_NE(r->data[0].ssid, nullptr);
    EXPECT_EQ(r->data[0].ssid[0], '\0');
    EXPECT_EQ(r->data[0].vid, 100);
    ASSERT_EQ(r->data[1].ssid_len, 4);
    EXPECT_EQ(std::string(r->data[1].ssid), "home");
    EXPECT_EQ(r->data[1].vid, 200);
    ASSERT_EQ(r->data[2].ssid_len, 1);
    EXPECT_EQ(r->data[2].ssid[0], '\0');  // a zero byte of the SSID itself
    // The terminator lies beyond ssid_len. As an SSID may itself hold zero bytes, its length has
    // to be taken from ssid_len and not from strlen.
    EXPECT_EQ(r->data[2].ssid[1], '\0');
    EXPECT_EQ(r->data[2].vid, 1);

    auto none = decode<tlv_traffic_sep_policy>(hex("b6 0001 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nbr_ssid, 0);
    EXPECT_EQ(none->data, nullptr);
}

TEST(Profile2Fields, EveryDecodedSsidIsReleased) {
    const long before = live_blocks();
    uint8_t *record = map_get_tlv_cstruct(hex("b6 0007 02  00 0064  00 00c8").data());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(live_blocks(), before + 4);  // record, array and one string per SSID
    // Frees the strings and the array but not the record, which the caller still owns. This has to
    // come before the record's own release, since the pointers to those blocks are stored in it.
    tlv_free_internal_members(record);
    EXPECT_EQ(live_blocks(), before + 1);
    mem::release(record);
}

// One SSID of `length` bytes followed by VLAN ID 100.
Bytes policy_with_ssid(size_t length) {
    // The count byte, then a length byte and two VLAN ID bytes around the SSID. With 255 bytes
    // this is 259, or 0x0103, so the high byte of the TLV length is used as well.
    const size_t value = 1 + 3 + length;
    // The fill supplies the SSID; the assignments below overwrite just the header, the count, the
    // SSID length and the VLAN ID.
    Bytes wire(3 + value, 'x');
    wire[0] = MAP_TLV_TRAFFIC_SEPARATION_POLICY;
    wire[1] = static_cast<uint8_t>(value >> 8);
    wire[2] = static_cast<uint8_t>(value);
    wire[3] = 1;
    wire[4] = static_cast<uint8_t>(length);
    wire[wire.size() - 2] = 0x00;
    wire[wire.size() - 1] = 0x64;
    return wire;
}

TEST(Profile2Fields, SsidsAreNotLimitedTo32Bytes) {
    for (size_t length : {32, 33, 255}) {
        SCOPED_TRACE(length);
        auto r = decode<tlv_traffic_sep_policy>(policy_with_ssid(length));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->data[0].ssid_len, length);
        EXPECT_EQ(r->data[0].ssid[length - 1], 'x');
        EXPECT_EQ(r->data[0].ssid[length], '\0');
        EXPECT_EQ(r->data[0].vid, 100);
        EXPECT_EQ(encode(r.get()), policy_with_ssid(length));
    }
    EXPECT_EQ(policy_with_ssid(32).size(), 3U + 36);
}

TEST(Profile2Fields, SsidsWithoutTheirBytesAreNotSent) {
    // A null pointer is accepted as long as the length beside it is 0.
    tlv_traffic_sep_policy_ssid ssids[2] = {{0, nullptr, 100}, {0, nullptr, 200}};
    tlv_traffic_sep_policy record{MAP_TLV_TRAFFIC_SEPARATION_POLICY, 0, 2, ssids};
    EXPECT_EQ(encode(&record), hex("b6 0007 02 00 0064 00 00c8"));

    // Three bytes are now promised with no pointer to them, so encoding must fail, and without a
    // message.
    ssids[1].ssid_len = 3;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
    // The same rule one level up: a count of 1 with no array behind it.
    record.data = nullptr;
    record.nbr_ssid = 1;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

TEST(Profile2Fields, PoliciesAbove65535BytesAreRefused) {
    // All entries share this one buffer, made 255 bytes long so that the lengths can be raised
    // later without reading past it.
    std::vector<char> ssid(255, 's');
    std::vector<tlv_traffic_sep_policy_ssid> ssids(255, {32, ssid.data(), 1});
    tlv_traffic_sep_policy record{MAP_TLV_TRAFFIC_SEPARATION_POLICY, 0, 255, ssids.data()};
    auto short_ones = encode(&record);
    ASSERT_TRUE(short_ones.has_value());
    EXPECT_EQ(short_ones->size(), 3U + 1 + 255 * 35);

    // 253 SSIDs of 255 bytes and one of 254 fill a TLV of exactly 65535 bytes.
    for (auto &s : ssids) s.ssid_len = 255;
    // 253 entries of 258 bytes and one of 257 make 65531; the count byte and three header bytes
    // bring that to 65535. The limit therefore covers the whole TLV, header included.
    record.nbr_ssid = 254;
    ssids[253].ssid_len = 254;
    auto largest = encode(&record);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    auto back = decode<tlv_traffic_sep_policy>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data[253].ssid_len, 254);

    // One byte more makes 65536, the first size that 16 bits cannot hold.
    ssids[253].ssid_len = 255;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
    // The full array would need 65794 bytes, which cut to 16 bits would look like a harmless 258.
    record.nbr_ssid = 255;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

TEST(Profile2Fields, EveryAllocationSiteSaysInsufficientMemory) {
    const std::string oom = "Insufficient memory!\n";
    // The record, the SSID array, the first SSID and the second.
    expect_decoder_texts("b6 000b 02  00 0064  04 686f6d65 00c8", {oom, oom, oom, oom});
    // One text each, as these values need no block besides the record; a b6 value with a count of
    // 0 has no array to allocate.
    for (const char *text : {"b3 0001 02", "b4 0004 0005c008", "b5 0003 000ae0", "b6 0001 00",
                             "bc 0001 01", "be 0007 02aabbcc0001 80"}) {
        expect_decoder_texts(text, {oom});
        expect_encoder_text(text, oom);
    }
}

}  // namespace
}  // namespace corvex::testing
