// CAC TLVs: wire vectors in both directions, the packed request byte, the 3-byte numbers
// sent least significant byte first, the completion report's texts of its own, and the
// largest values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// A radio without detected pairs before one with two.
const char *const kCompletionReport =
    "af 0019 02  02aabbccdd01 73 34 00 00  02aabbccdd02 79 95 01 02 7934 7938";
// A radio whose first CAC type has no classes and whose second has a class without
// channels before one with two.
const char *const kCapability =
    "b2 001a 4445 01  02aabbccdd01 02  01 3c0000 00  02 000100 02 73 00 79 02 3438";
// Three lists, each behind its own count byte: class 73 channel 3e with 0e10, class 79 channel 38
// with 003c, and class 79 channel 34 with a 3-byte countdown. The length is 3 counts + 4 + 4 + 5 =
// 16, or 0x10.
const char *const kStatusReport = "b1 0010 01 733e 0e10  01 7938 003c  01 7934 2c0100";

const RoundTrip kRoundTrips[] = {
    {"request without radios", "ad 0001 00", nullptr},
    {"request, two radios", "ad 0013 02 02aabbccdd01 73 34 f8 02aabbccdd02 79 95 28", nullptr},
    {"request, reserved flag bits are not sent", "ad 000a 01 02aabbccdd01 73 34 07",
     "ad 000a 01 02aabbccdd01 73 34 00"},
    {"request, bytes after the radios are ignored", "ad 000b 01 02aabbccdd01 73 34 f8 ff",
     "ad 000a 01 02aabbccdd01 73 34 f8"},
    {"termination without radios", "ae 0001 00", nullptr},
    {"termination, two radios", "ae 0011 02 02aabbccdd01 73 34 02aabbccdd02 79 95", nullptr},
    {"termination, bytes after the radios are ignored", "ae 0002 00 ff", "ae 0001 00"},
    {"completion report without radios", "af 0001 00", nullptr},
    {"completion report, pairs after a radio without any", kCompletionReport, nullptr},
    {"status report, three empty lists", "b1 0003 000000", nullptr},
    {"status report, one entry in each list", kStatusReport, nullptr},
    {"status report, the third countdown byte is not kept", "b1 0008 00 00 01 7934 2c017f",
     "b1 0008 00 00 01 7934 2c0100"},
    {"status report, bytes after the lists are ignored", "b1 0005 000000 ffff", "b1 0003 000000"},
    {"capability without radios", "b2 0003 4445 00", nullptr},
    {"capability, nested lists with empty levels", kCapability, nullptr},
    {"capability, bytes after the radios are ignored", "b2 0004 4445 00 ff", "b2 0003 4445 00"},
};

TEST(CacWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

// Each header length equals the number of value bytes that follow, so the rejection has to come
// from the checks inside the value: a count that promises more entries than there are, or a field
// that runs past the end.
const char *const kSilentRejections[] = {
    "ad 0001 01",                                       // radio missing
    "ad 0009 01 02aabbccdd01 73 34",                    // flags missing
    "ad 000a 02 02aabbccdd01 73 34 f8",                 // second radio missing
    "ae 0008 01 02aabbccdd01 73",                       // channel missing
    "af 000a 01 02aabbccdd01 73 34 00",                 // pair count missing
    "af 000c 01 02aabbccdd01 73 34 00 01 79",           // detected channel missing
    "af 000e 02 02aabbccdd01 73 34 00 00 ffffff",       // second radio cut
    "b1 0002 00 00",                                    // third count missing
    "b1 0004 01 73 34 0e",                              // time cut
    "b1 0007 00 00 01 79 34 2c01",                      // countdown cut
    "b1 0003 ff 00 00",                                 // entries announced, not there
    "b2 0002 4445",                                     // radio count missing
    "b2 0009 4445 01 02aabbccdd01",                     // CAC type count missing
    "b2 000d 4445 01 02aabbccdd01 01 01 3c00",          // duration cut
    "b2 0010 4445 01 02aabbccdd01 01 01 3c0000 01 73",  // channel count missing
};

TEST(CacWire, MalformedValuesAreRejectedSilently) {
    for (const char *text : kSilentRejections) expect_silent_rejection(text);
}

TEST(CacWire, EmptyValuesAreReportedAndTheCompletionReportSpacesItsText) {
    for (const char *text : {"ad 0000", "ae 0000", "b1 0000", "b2 0000"})
        expect_rejection(text, "[map_get_tlv_cstruct:N]Empty tlv\n");
    // The space before the mark belongs to the expected text, which is why this type stays out of
    // the loop above and is matched on its own.
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(hex("af 0000")), nullptr); }),
              "[map_get_tlv_cstruct:N]Empty tlv !\n");
}

TEST(CacWire, CompletionReportHasAnOutOfMemoryTextForEachSite) {
    // The three texts belong to the record, the radio array and the pair list of the second radio;
    // the first radio has no pairs and allocates nothing. The texts differ only in their ending,
    // so a swapped site would show.
    expect_decoder_texts(kCompletionReport, {"Insufficient memory !\n", "Insufficient memory\n",
                                             "Insufficient memory!\n"});
    expect_encoder_text(kCompletionReport, "Insufficient memory !\n");
}

TEST(CacWire, OtherFormatsReportTheCommonOutOfMemoryText) {
    const std::string common = "Insufficient memory!\n";
    expect_decoder_texts("ad 0013 02 02aabbccdd01 73 34 f8 02aabbccdd02 79 95 28",
                         {common, common});
    expect_decoder_texts("ae 0011 02 02aabbccdd01 73 34 02aabbccdd02 79 95", {common, common});
    // One text for the record and one for each of the three lists, none of which is empty in this
    // vector.
    expect_decoder_texts(kStatusReport, {common, common, common, common});
    // Five allocations: the record, the radio, its CAC types, the classes of the second type and
    // the channels of the second class. The empty levels in the vector allocate nothing and so add
    // no text.
    expect_decoder_texts(kCapability, {common, common, common, common, common});
    for (const char *text : {"ad 0001 00", "ae 0001 00", kStatusReport, kCapability}) {
        expect_encoder_text(text, common);
    }
}

TEST(CacFields, RequestFlagsHoldMethodAndCompletionAction) {
    struct Case {
        uint8_t byte;
        uint8_t method;
        uint8_t action;
    };
    // The method is in bits 7 to 5, the completion action in bits 4 and 3, and the low three bits
    // are reserved. 0x28 is binary 001 01 000 and gives 1 and 1; 0x50 is 010 10 000 and gives 2
    // and 2; 0x07 sets reserved bits alone and gives 0 and 0.
    for (const Case c : {Case{0xF8, 7, 3}, {0x07, 0, 0}, {0x28, 1, 1}, {0x50, 2, 2}}) {
        SCOPED_TRACE(c.byte);
        Bytes wire = hex("ad 000a 01 02aabbccdd01 73 34 00");
        wire.back() = c.byte;
        auto r = decode<tlv_cac_req>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->radio_data[0].radio_id[5], 0x01);
        EXPECT_EQ(r->radio_data[0].op_class, 0x73);
        EXPECT_EQ(r->radio_data[0].ch, 0x34);
        EXPECT_EQ(r->radio_data[0].cac_method, c.method);
        EXPECT_EQ(r->radio_data[0].cac_comp_action, c.action);
    }

    // Only the low 3 and 2 bits travel.
    tlv_cac_req_radio radio{{}, 0x73, 0x34, 9, 5};
    tlv_cac_req request{MAP_TLV_CAC_REQ, 0, 1, &radio};
    // 9 is binary 1001 and keeps 001, 5 is 101 and keeps 01, so the byte is 001 01 000, or 0x28. A
    // value too large for its bits must not spill into its neighbour.
    EXPECT_EQ(encode(&request), hex("ad 000a 01 000000000000 73 34 28"));
}

TEST(CacFields, CompletionReportReadsPairsAfterARadioWithout) {
    auto r = decode<tlv_cac_comp_report>(hex(kCompletionReport));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->nbr_radios, 2);
    // A count of 0 leaves the pointer null, and the next radio starts at the very next byte. The
    // checks on the second radio would fail if the reader had moved by a wrong amount here.
    EXPECT_EQ(r->radio_data[0].nbr_pairs, 0);
    EXPECT_EQ(r->radio_data[0].pair_data, nullptr);
    const auto &second = r->radio_data[1];
    EXPECT_EQ(second.radio_id[5], 0x02);
    EXPECT_EQ(second.op_class, 0x79);
    EXPECT_EQ(second.ch, 0x95);
    EXPECT_EQ(second.completion_status, 0x01);
    ASSERT_EQ(second.nbr_pairs, 2);
    EXPECT_EQ(second.pair_data[0].op_class_detected, 0x79);
    EXPECT_EQ(second.pair_data[0].ch_detected, 0x34);
    EXPECT_EQ(second.pair_data[1].ch_detected, 0x38);
}

TEST(CacFields, StatusReportTimesAreBigEndianExceptTheCountdown) {
    auto r = decode<tlv_cac_status_report>(hex(kStatusReport));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->nbr_available_ch, 1);
    EXPECT_EQ(r->ch_data[0].op_class, 0x73);
    EXPECT_EQ(r->ch_data[0].ch, 0x3e);
    // Read high byte first: 0x0e10 is 14 * 256 + 16 = 3600.
    EXPECT_EQ(r->ch_data[0].time, 3600);
    ASSERT_EQ(r->nbr_pairs_duration, 1);
    EXPECT_EQ(r->duration_pair_data[0].ch, 0x38);
    EXPECT_EQ(r->duration_pair_data[0].time, 60);
    ASSERT_EQ(r->nbr_pairs_coundown, 1);
    EXPECT_EQ(r->count_pair_data[0].ch, 0x34);
    // Read low byte first: 2c 01 is 0x2c + 1 * 256 = 300. Taken in the order of the other two
    // lists, the same bytes would give 11265.
    EXPECT_EQ(r->count_pair_data[0].time, 300);

    // The third countdown byte is 7f here and the time is still 300, so that byte has no effect on
    // the record. The two lists with a count of 0 must leave null pointers.
    auto ignored = decode<tlv_cac_status_report>(hex("b1 0008 00 00 01 7934 2c017f"));
    ASSERT_NE(ignored, nullptr);
    EXPECT_EQ(ignored->ch_data, nullptr);
    EXPECT_EQ(ignored->duration_pair_data, nullptr);
    EXPECT_EQ(ignored->count_pair_data[0].time, 300);

    // The two bytes differ, which makes the order visible: cd goes first, then ab, then a third
    // byte that is sent as 00.
    _cacStatusRep countdown{0x79, 0x34, 0xABCD};
    tlv_cac_status_report sent{MAP_TLV_CAC_STATUS_REPORT, 0, 0, nullptr, 0, nullptr, 1, &countdown};
    EXPECT_EQ(encode(&sent), hex("b1 0008 00 00 01 7934 cdab00"));
}

TEST(CacFields, CapabilityDurationsAreThreeBytesLeastSignificantFirst) {
    auto r = decode<tlv_cac_cap>(hex(kCapability));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->country_code, 0x4445);
    ASSERT_EQ(r->nbr_radios, 1);
    const auto &radio = r->radio_data[0];
    ASSERT_EQ(radio.nbr_cac_types, 2);
    EXPECT_EQ(radio.cac_data[0].cac_method_supported, 0x01);
    // The bytes 3c 00 00 show the order, as reading them the other way round would give 0x3c0000.
    // The second duration, 00 01 00, is 256 in either order and so tests the middle byte but not
    // the direction.
    EXPECT_EQ(radio.cac_data[0].duration, 60U);
    EXPECT_EQ(radio.cac_data[0].op_class_data, nullptr);
    const auto &second = radio.cac_data[1];
    EXPECT_EQ(second.cac_method_supported, 0x02);
    EXPECT_EQ(second.duration, 256U);
    ASSERT_EQ(second.nbr_op_classes, 2);
    EXPECT_EQ(second.op_class_data[0].op_class, 0x73);
    EXPECT_EQ(second.op_class_data[0].ch, nullptr);
    ASSERT_EQ(second.op_class_data[1].nbr_ch, 2);
    EXPECT_EQ(Bytes(second.op_class_data[1].ch, second.op_class_data[1].ch + 2), hex("3438"));

    // Three different bytes fix the place of each one: 56 34 12 must become 0x123456.
    auto high = decode<tlv_cac_cap>(hex("b2 000f 4445 01 02aabbccdd01 01 01 563412 00"));
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->radio_data[0].cac_data[0].duration, 0x123456U);

    // Bits 24-31 of a duration are never sent.
    tlv_cac_cap_cac_type wide{0x01, 0xFF123456, 0, nullptr};
    // Equal to the wide duration except in its top byte, so the two records differ in nothing that
    // reaches the wire, and the comparison at the end must call them equal.
    tlv_cac_cap_cac_type narrow{0x01, 0x00123456, 0, nullptr};
    tlv_cac_cap_radio wide_radio{{}, 1, &wide};
    tlv_cac_cap_radio narrow_radio{{}, 1, &narrow};
    tlv_cac_cap a{MAP_TLV_CAC_CAPABILITY, 0, 0x4445, 1, &wide_radio};
    tlv_cac_cap b{MAP_TLV_CAC_CAPABILITY, 0, 0x4445, 1, &narrow_radio};
    EXPECT_EQ(encode(&a), hex("b2 000f 4445 01 000000000000 01 01 563412 00"));
    EXPECT_TRUE(
        map_compare_tlv_cstructs(reinterpret_cast<uint8_t *>(&a), reinterpret_cast<uint8_t *>(&b)));
}

TEST(CacFields, FullCountsTravelLikeShortOnes) {
    std::vector<tlv_cac_req_radio> requests(255);
    std::vector<tlv_cac_term_radio> terminations(255);
    std::vector<_cacStatusRep> entries(255);
    for (size_t i = 0; i < 255; ++i) {
        const auto n = static_cast<uint8_t>(i);
        // 5 fits the 3 bits of the method and 2 the 2 bits of the action. Larger numbers would be
        // cut when sent, and the decoded record could not be checked against these values.
        requests[i] = {{0, 0, 0, 0, 0, n}, n, n, 5, 2};
        terminations[i] = {{0, 0, 0, 0, 0, n}, n, static_cast<uint8_t>(~n)};
        // Multiplying by 257 puts the index in both bytes of the time, up to 254 * 257 = 65278,
        // which fits 16 bits. The entries all differ, so one read from the wrong place is noticed.
        entries[i] = {n, n, static_cast<uint16_t>(i * 257)};
    }
    tlv_cac_req request{MAP_TLV_CAC_REQ, 0, 255, requests.data()};
    tlv_cac_term termination{MAP_TLV_CAC_TERMINATION, 0, 255, terminations.data()};
    // The three lists point to the same array, although an entry takes 4 bytes on the wire in the
    // first two and 5 in the countdown list. The vectors keep ownership, so this record must not
    // go to map_free_tlv_cstruct.
    tlv_cac_status_report status{MAP_TLV_CAC_STATUS_REPORT,
                                 0,
                                 255,
                                 entries.data(),
                                 255,
                                 entries.data(),
                                 255,
                                 entries.data()};

    struct Case {
        const void *record;
        size_t value_length;
    };
    // A request radio takes 6 + 1 + 1 + 1 = 9 bytes, a termination radio 8 without the flags, and
    // one entry of each status list 4 + 4 + 5 = 13. The values are 2296, 2041 and 3318 bytes long,
    // so both length bytes are in use.
    for (const Case c :
         {Case{&request, 1 + 9 * 255}, {&termination, 1 + 8 * 255}, {&status, 3 + 13 * 255}}) {
        SCOPED_TRACE(c.value_length);
        auto wire = encode(c.record);
        ASSERT_TRUE(wire.has_value());
        EXPECT_EQ(wire->size(), 3 + c.value_length);
        auto back = decode(*wire);
        ASSERT_NE(back, nullptr);
        // The comparison takes pointers to non-const bytes, so the const of the table entry has to
        // be cast away.
        EXPECT_TRUE(map_compare_tlv_cstructs(static_cast<uint8_t *>(const_cast<void *>(c.record)),
                                             back.get()));
    }

    // The result of encode is used without a check because the loop above has already asserted
    // that this same record can be encoded.
    auto back = decode<tlv_cac_status_report>(*encode(&status));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count_pair_data[254].time, 254 * 257);
    auto requests_back = decode<tlv_cac_req>(*encode(&request));
    ASSERT_NE(requests_back, nullptr);
    EXPECT_EQ(requests_back->radio_data[254].cac_method, 5);
    EXPECT_EQ(requests_back->radio_data[254].cac_comp_action, 2);
}

// 1 + 10 radios + 2 pairs: 127 radios and 32130 pairs make the largest value, 65531 bytes
// (the sum is always odd); one pair more does not fit the 16-bit size.
TEST(CacFields, CompletionReportsBeyondTheLargestTlvAreRefused) {
    std::vector<tlv_cac_comp_report_pair> pairs(255, {0x79, 0x34});
    std::vector<tlv_cac_comp_report_radio> radios(127);
    // Stops one short of the 127 radios, so the last keeps its zeros and has no pairs: 1 + 127 *
    // 10 + 126 * 255 * 2 = 65531. All the radios share one pair array, which has to outlive the
    // encoding.
    for (size_t i = 0; i < 126; ++i) radios[i] = {{}, 0x73, 0x34, 0, 255, pairs.data()};
    tlv_cac_comp_report report{MAP_TLV_CAC_COMPLETION_REPORT, 0, 127, radios.data()};

    auto largest = encode(&report);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 3U + 65531U);
    auto back = decode<tlv_cac_comp_report>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->radio_data[125].pair_data[254].ch_detected, 0x34);

    // One pair in the last radio brings the value to 65533 bytes and the whole TLV to 65536, one
    // above the limit. The report sees the change because it points into this vector.
    radios[126] = {{}, 0x73, 0x34, 0, 1, pairs.data()};
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(&report).has_value()); }), "");
}

}  // namespace
}  // namespace corvex::testing
