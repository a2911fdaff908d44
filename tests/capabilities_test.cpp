// AP and radio capability TLVs: wire vectors in both directions, the empty and malformed
// values, and the position and width of every packed field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Hex strings stand for TLVs on the wire: one type byte, two length bytes, then the value. Tables
// of such strings go through helpers that decode and encode them or expect a rejection. The packed
// fields are checked by check_bit_layout, which takes a list of Bit entries per record type and
// tries each field in both directions against the positions listed. The remaining tests decode one
// TLV and read the record's members, or count the allocations behind it.
const RoundTrip kRoundTrips[] = {
    {"AP capability", "a1 0001 a0", nullptr},
    {"AP capability, reserved bits are not sent", "a1 0001 ff", "a1 0001 e0"},
    {"radio basic capabilities without operating classes", "85 0008 02aabbcc0001 04 00", nullptr},
    {"radio basic capabilities, a class without channels before one with two",
     "85 0010 02aabbcc0001 04 02  51 14 00  73 17 02 24 28", nullptr},
    {"radio basic capabilities ignore what follows the last class",
     "85 000a 02aabbcc0001 04 00 ffff", "85 0008 02aabbcc0001 04 00"},
    {"HT capabilities, bit 0 is not sent", "86 0007 02aabbcc0001 ff", "86 0007 02aabbcc0001 fe"},
    {"VHT capabilities, the low bits of the second byte are not sent",
     "87 000c 02aabbcc0001 0102 0304 ff ff", "87 000c 02aabbcc0001 0102 0304 ff f0"},
    {"HE capabilities, bit 0 of the second byte is not sent",
     "88 000d 02aabbcc0001 04 aabbccdd ff ff", "88 000d 02aabbcc0001 04 aabbccdd ff fe"},
    {"HE capabilities without an MCS set", "88 0009 02aabbcc0001 00 e5 00", nullptr},
    {"HE capabilities ignore what follows the second byte", "88 000b 02aabbcc0001 00 e5 00 ffff",
     "88 0009 02aabbcc0001 00 e5 00"},
};

TEST(CapabilitiesWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

TEST(CapabilitiesWire, EmptyValuesAreRejectedAndTheVariableOnesSaySo) {
    // The second text is what the decoder must print: the two TLVs with a variable part, 85 and
    // 88, report an empty value, and the fixed-size ones stay silent.
    const std::pair<const char *, const char *> cases[] = {
        {"a1 0000", ""}, {"85 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"}, {"86 0000", ""},
        {"87 0000", ""}, {"88 0000", "[map_get_tlv_cstruct:N]Empty tlv\n"},
    };
    for (const auto &[text, said] : cases) {
        SCOPED_TRACE(text);
        const Bytes wire = hex(text);
        // Decoding happens inside the lambda so that what it prints is captured; the null result
        // is checked there, and the captured text is compared afterwards.
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(wire), nullptr); }), said);
    }
}

// In each row the length field agrees with the bytes that follow, so the rejection comes from the
// value itself and not from a truncated TLV. For example 85 000c announces 12 bytes and has 12,
// but the class asks for 2 channels and 1 is left.
const char *const kSilentRejections[] = {
    "a1 0002 a000",                            // AP capability too long
    "86 0006 02aabbcc0001",                    // HT without its byte
    "86 0008 02aabbcc0001 fe00",               // HT too long
    "87 000b 02aabbcc0001 0102 0304 ff",       // VHT too short
    "87 000d 02aabbcc0001 0102 0304 ffff 00",  // VHT too long
    "85 0007 02aabbcc0001 04",                 // class count missing
    "85 000a 02aabbcc0001 04 01 51 14",        // channel count missing
    "85 000c 02aabbcc0001 04 01 51 14 02 24",  // channels cut short
    "85 000b 02aabbcc0001 04 02 51 14 00",     // second class missing
    "88 0006 02aabbcc0001",                    // MCS length missing
    "88 0009 02aabbcc0001 04 aabb",            // MCS set cut short
    "88 0008 02aabbcc0001 00 e5",              // second capability byte missing
};

TEST(CapabilitiesWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

// Where one packed field sits: the offset of its byte in the value, its lowest bit and width.
template <class R>
struct Bit {
    const char *name;
    uint8_t R::*field;
    // Counted from the start of the value, so the three bytes of type and length are not included.
    size_t byte;
    uint8_t shift;
    // Must stay below 8 for check_bit_layout: its value just above the width, 1 << width, would
    // become 0 in a uint8_t and test nothing.
    uint8_t width;

    // A width of 3 gives 7, the largest value the decoded field can hold.
    uint8_t mask() const { return static_cast<uint8_t>((1U << width) - 1U); }
    // The mask moved to its place in the byte: width 3 at shift 5 gives 0xE0.
    uint8_t placed() const { return static_cast<uint8_t>(mask() << shift); }
};

// Each field alone, set to all ones, must fill exactly its own bits; a value just above
// its width must leave them clear. Decoding its bits alone must give it, and no other
// field, all ones; decoding every other bit must leave it 0. `reserved` is set throughout
// to show that the encoder never reads it.
template <class R, size_t N>
void check_bit_layout(uint8_t type, size_t value_length, const Bit<R> (&layout)[N]) {
    Bytes zero(3 + value_length, 0);
    zero[0] = type;
    // Just the low length byte is written, so value_length must not exceed 255; the longest layout
    // here has 12.
    zero[2] = static_cast<uint8_t>(value_length);
    for (const auto &bit : layout) {
        SCOPED_TRACE(bit.name);
        // The other members stay zero, so an HE record has an MCS length of 0 and its encoded
        // value keeps the 9 bytes that `zero` expects.
        R record{};
        record.tlv_type = type;
        record.reserved = 0xFF;
        // More ones than the field is wide: a one-bit field at shift 7 must still come out as 0x80
        // alone.
        record.*bit.field = 0xFF;
        Bytes alone = zero;
        alone[3 + bit.byte] = bit.placed();
        EXPECT_EQ(encode(&record), alone);
        // The lowest bit beyond the field: a two-bit field gets 4. An encoder that shifted without
        // masking would set the neighbouring bit above.
        record.*bit.field = static_cast<uint8_t>(1U << bit.width);
        EXPECT_EQ(encode(&record), zero);

        auto only = decode<R>(alone);
        ASSERT_NE(only, nullptr);
        // Entries are told apart by address, so the field under test must read as its mask and the
        // other fields in the layout as 0.
        for (const auto &other : layout) {
            EXPECT_EQ((*only).*other.field, &other == &bit ? bit.mask() : 0) << other.name;
        }
        Bytes others = zero;
        // Bytes that hold no listed field stay 0. For HE this keeps the MCS length byte at 0; with
        // 0xFF there the capability bytes would no longer follow it directly.
        for (const auto &other : layout) others[3 + other.byte] = 0xFF;
        // Has to come after the loop, which sets this same byte to 0xFF. For a field placed at
        // 0x30 the byte becomes 0xCF, so a decoder that reads one bit too far finds a one.
        others[3 + bit.byte] = static_cast<uint8_t>(~bit.placed());
        auto rest = decode<R>(others);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ((*rest).*bit.field, 0);
    }
}

TEST(CapabilitiesFields, ApCapabilityFlagsSitInTheTopBits) {
    // The three flags cover 0x80, 0x40 and 0x20, which together make the e0 that the round trip
    // expects back for ff.
    const Bit<tlv_ap_cap> layout[] = {
        {"op_ch_metric_reporting", &tlv_ap_cap::op_ch_metric_reporting, 0, 7, 1},
        {"non_op_ch_metric_reporting", &tlv_ap_cap::non_op_ch_metric_reporting, 0, 6, 1},
        {"agent_init_rcpi_steering", &tlv_ap_cap::agent_init_rcpi_steering, 0, 5, 1},
    };
    check_bit_layout(MAP_TLV_AP_CAPABILITY, 1, layout);
}

TEST(CapabilitiesFields, HtCapabilityByteLayout) {
    using R = tlv_ap_ht_cap;
    // The radio id takes bytes 0 to 5, so the capability byte is at 6. The fields fill 0xFE and
    // leave bit 0 to `reserved`.
    const Bit<R> layout[] = {
        {"max_tx_streams_supported", &R::max_tx_streams_supported, 6, 6, 2},
        {"max_rx_streams_supported", &R::max_rx_streams_supported, 6, 4, 2},
        {"gi_20_support", &R::gi_20_support, 6, 3, 1},
        {"gi_40_support", &R::gi_40_support, 6, 2, 1},
        {"ht_40_support", &R::ht_40_support, 6, 1, 1},
    };
    check_bit_layout(MAP_TLV_AP_HT_CAPABILITIES, 7, layout);
}

TEST(CapabilitiesFields, VhtCapabilityBytesLayout) {
    using R = tlv_ap_vht_cap;
    // Six bytes of radio id and two 16-bit MCS maps put the capability bytes at 10 and 11. The
    // first is used whole; the second has fields in its upper four bits.
    const Bit<R> layout[] = {
        {"max_tx_streams_supported", &R::max_tx_streams_supported, 10, 5, 3},
        {"max_rx_streams_supported", &R::max_rx_streams_supported, 10, 2, 3},
        {"gi_80_support", &R::gi_80_support, 10, 1, 1},
        {"gi_160_support", &R::gi_160_support, 10, 0, 1},
        {"vht_8080_support", &R::vht_8080_support, 11, 7, 1},
        {"vht_160_support", &R::vht_160_support, 11, 6, 1},
        {"su_beamformer_capable", &R::su_beamformer_capable, 11, 5, 1},
        {"mu_beamformer_capable", &R::mu_beamformer_capable, 11, 4, 1},
    };
    check_bit_layout(MAP_TLV_AP_VHT_CAPABILITIES, 12, layout);
}

TEST(CapabilitiesFields, HeCapabilityBytesLayout) {
    using R = tlv_ap_he_cap;
    // Without an MCS set the two capability bytes follow the length byte directly.
    const Bit<R> layout[] = {
        {"max_tx_streams_supported", &R::max_tx_streams_supported, 7, 5, 3},
        {"max_rx_streams_supported", &R::max_rx_streams_supported, 7, 2, 3},
        {"he_8080_support", &R::he_8080_support, 7, 1, 1},
        {"he_160_support", &R::he_160_support, 7, 0, 1},
        {"su_beamformer_capable", &R::su_beamformer_capable, 8, 7, 1},
        {"mu_beamformer_capable", &R::mu_beamformer_capable, 8, 6, 1},
        {"ul_mu_mimo_capable", &R::ul_mu_mimo_capable, 8, 5, 1},
        {"ul_mu_mimo_ofdma_capable", &R::ul_mu_mimo_ofdma_capable, 8, 4, 1},
        {"dl_mu_mimo_ofdma_capable", &R::dl_mu_mimo_ofdma_capable, 8, 3, 1},
        {"ul_ofdma_capable", &R::ul_ofdma_capable, 8, 2, 1},
        {"dl_ofdma_capable", &R::dl_ofdma_capable, 8, 1, 1},
    };
    // Nine is 6 bytes of radio id, 1 length byte, no MCS set and 2 capability bytes.
    check_bit_layout(MAP_TLV_AP_HE_CAPABILITIES, 9, layout);
}

TEST(CapabilitiesFields, OnlyTheHtReservedBitIsKept) {
    auto ap = decode<tlv_ap_cap>(hex("a1 0001 ff"));
    auto ht = decode<tlv_ap_ht_cap>(hex("86 0007 02aabbcc0001 ff"));
    auto vht = decode<tlv_ap_vht_cap>(hex("87 000c 02aabbcc0001 0102 0304 ff ff"));
    auto he = decode<tlv_ap_he_cap>(hex("88 0009 02aabbcc0001 00 ff ff"));
    ASSERT_TRUE(ap && ht && vht && he);
    EXPECT_EQ(ap->reserved, 0);
    // The single unused bit of ff is stored here, although the encoder does not send it back.
    EXPECT_EQ(ht->reserved, 1);
    EXPECT_EQ(vht->reserved, 0);
    EXPECT_EQ(he->reserved, 0);
    EXPECT_EQ(ht->max_tx_streams_supported, 3);
    EXPECT_EQ(ht->max_rx_streams_supported, 3);
    // 258 is 0x0102: the first byte on the wire is the high one. Read the other way round it would
    // be 0x0201, or 513.
    EXPECT_EQ(vht->vht_tx_mcs_supported, 258);
    EXPECT_EQ(vht->vht_rx_mcs_supported, 0x0304);
}

TEST(CapabilitiesFields, OperatingClassesKeepTheirPositions) {
    auto r =
        decode<tlv_ap_radio_basic_cap>(hex("85 0010 02aabbcc0001 04 02  51 14 00  73 17 02 24 28"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->radio_id[5], 0x01);
    EXPECT_EQ(r->max_bss_nr, 4);
    ASSERT_EQ(r->operating_classes_nr, 2);
    EXPECT_EQ(r->operating_class[0].op_class, 0x51);
    EXPECT_EQ(r->operating_class[0].max_tx_power, 0x14);
    EXPECT_EQ(r->operating_class[0].non_op_ch_nr, 0);
    // A class without channels gets no array, so callers must look at non_op_ch_nr before reading
    // `channel`.
    EXPECT_EQ(r->operating_class[0].channel, nullptr);
    const auto &second = r->operating_class[1];
    // Correct values here show that the decoder stepped over exactly the 3 bytes of the first
    // class, 51 14 00, before reading the second.
    EXPECT_EQ(second.op_class, 0x73);
    EXPECT_EQ(second.max_tx_power, 0x17);
    ASSERT_EQ(second.non_op_ch_nr, 2);
    EXPECT_EQ(second.channel[0], 0x24);
    EXPECT_EQ(second.channel[1], 0x28);

    auto none = decode<tlv_ap_radio_basic_cap>(hex("85 0008 02aabbcc0001 04 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->operating_class, nullptr);
}

TEST(CapabilitiesFields, HeMcsSetIsCopiedWhole) {
    auto r = decode<tlv_ap_he_cap>(hex("88 000d 02aabbcc0001 04 aabbccdd 20 80"));
    ASSERT_NE(r, nullptr);
    // Must stop the test on a mismatch, because the next check reads four bytes through the
    // pointer.
    ASSERT_EQ(r->he_mcs_len, 4);
    EXPECT_EQ(Bytes(r->he_mcs_supported, r->he_mcs_supported + 4), hex("aabbccdd"));
    // The byte 20 is 001 000 0 0 in binary, so the top three bits give 1; in the next byte, 80 has
    // just its top bit set.
    EXPECT_EQ(r->max_tx_streams_supported, 1);
    EXPECT_EQ(r->su_beamformer_capable, 1);

    auto none = decode<tlv_ap_he_cap>(hex("88 0009 02aabbcc0001 00 00 00"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->he_mcs_supported, nullptr);
}

// Every allocation fails with the common text: the record, then each array: operating classes,
// channels, the MCS set; and the encoder's buffer.
TEST(CapabilitiesFields, EveryAllocationSiteReportsTheCommonText) {
    // The number counts the decoder's allocations. The 85 row needs 3: the record, the class array
    // and one channel array, as its first class has no channels. The 88 row needs 2, for the
    // record and the MCS set.
    const CommonTextCase cases[] = {
        {"a1 0001 a0", 1},
        {"85 0010 02aabbccdd01 04 02 51 14 00 73 14 02 2428", 3},
        {"86 0007 02aabbccdd01 ff", 1},
        {"87 000c 02aabbccdd01 0102 0304 ff f0", 1},
        {"88 000d 02aabbccdd01 04 aabbccdd ff fe", 2},
    };
    for (const CommonTextCase &c : cases) expect_common_texts(c);
}

}  // namespace
}  // namespace corvex::testing
