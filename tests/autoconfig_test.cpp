// Autoconfiguration TLVs: one-byte values that are decoded whatever they hold but sent only
// within their ranges, and the WSC frame carried unread at any length.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "test_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Runs the autoconfiguration TLVs through the codec in both directions. Some tests start from wire
// bytes, look at the record that decode gives and ask encode for the same bytes or a refusal;
// others build the record by hand to set its fields exactly. Rejections and refusals are captured
// with stderr_of and must print nothing, while the last test expects a text for each failed
// allocation. Live blocks are counted before and after a call, so a buffer that is kept shows as a
// difference.
TEST(AutoconfigWire, DecodesAndEncodesBack) {
    const char *const vectors[] = {
        "0d 0001 00", "0e 0001 00", "0e 0001 01", "0e 0001 02",           "0f 0001 00",
        "10 0001 00", "10 0001 02", "11 0000",    "11 0005 1041 0001 10",
    };
    for (const char *text : vectors) expect_round_trip({text, text, nullptr});
}

TEST(AutoconfigWire, OneByteValuesOfAnyOtherLengthAreRejectedSilently) {
    for (uint8_t type : {TLV_TYPE_SEARCHED_ROLE, TLV_TYPE_AUTOCONFIG_FREQ_BAND,
                         TLV_TYPE_SUPPORTED_ROLE, TLV_TYPE_SUPPORTED_FREQ_BAND}) {
        // The values are 0 and 2 bytes long, on either side of the one accepted length. The empty
        // value must be silent here too, unlike the empty backhaul and CAC values, which print a
        // text.
        for (const Bytes &wire : {Bytes{type, 0x00, 0x00}, Bytes{type, 0x00, 0x02, 0x00, 0x00}}) {
            SCOPED_TRACE("type " + hex_byte(type) + ", length " + std::to_string(wire[2]));
            EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(wire), nullptr); }), "");
        }
    }
}

// The four records have the same layout: the common header and one byte.
struct OneByteRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t value;
};
// The field test reads all four records through OneByteRecord, which works only while the value
// byte sits at the same offset in each. If a record's byte moves, the build stops instead of the
// test reading the wrong byte.
static_assert(sizeof(OneByteRecord) == sizeof(tlv_searched_role));
static_assert(offsetof(tlv_searched_role, role) == offsetof(OneByteRecord, value));
static_assert(offsetof(tlv_autoconf_freq_band, freq_band) == offsetof(OneByteRecord, value));
static_assert(offsetof(tlv_supported_role, role) == offsetof(OneByteRecord, value));
static_assert(offsetof(tlv_supported_freq_band, freq_band) == offsetof(OneByteRecord, value));

TEST(AutoconfigFields, AnyValueDecodesButOnlyMeaningfulOnesAreSent) {
    struct Case {
        uint8_t type;
        uint8_t value;
        bool sent;
    };
    // A role is sent only as 0x00, while a frequency band may be 0x00 to 0x02, so 0x02 and 0x03
    // stand on the two sides of that limit. 0x80 would slip through a comparison done on signed
    // bytes, as it is negative there.
    const Case cases[] = {
        {TLV_TYPE_SEARCHED_ROLE, 0x00, true},         {TLV_TYPE_SEARCHED_ROLE, 0x01, false},
        {TLV_TYPE_SEARCHED_ROLE, 0xFF, false},        {TLV_TYPE_SUPPORTED_ROLE, 0x00, true},
        {TLV_TYPE_SUPPORTED_ROLE, 0x01, false},       {TLV_TYPE_AUTOCONFIG_FREQ_BAND, 0x02, true},
        {TLV_TYPE_AUTOCONFIG_FREQ_BAND, 0x03, false}, {TLV_TYPE_SUPPORTED_FREQ_BAND, 0x02, true},
        {TLV_TYPE_SUPPORTED_FREQ_BAND, 0x03, false},  {TLV_TYPE_SUPPORTED_FREQ_BAND, 0x80, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("type " + hex_byte(c.type) + ", value " + hex_byte(c.value));
        const Bytes wire = {c.type, 0x00, 0x01, c.value};
        auto record = decode<OneByteRecord>(wire);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->tlv_len, 1);
        EXPECT_EQ(record->value, c.value);
        // Counted after the decode, so the record, which stays alive to the end of the loop body,
        // is in both counts and only what encode leaves behind can change the number.
        const long before = live_blocks();
        std::optional<Bytes> sent;
        EXPECT_EQ(stderr_of([&] { sent = encode(record.get()); }), "");
        EXPECT_EQ(sent.has_value(), c.sent);
        if (c.sent) {
            EXPECT_EQ(sent, wire);
        }
        EXPECT_EQ(live_blocks(), before) << "a refused encoding releases its buffer";
    }
}

TEST(AutoconfigFields, EncodingWithoutALengthPointerStillReturnsTheTlv) {
    tlv_supported_freq_band band{TLV_TYPE_SUPPORTED_FREQ_BAND, 0, 1};
    uint8_t *wire = map_put_tlv_cstruct(reinterpret_cast<uint8_t *>(&band), nullptr);
    ASSERT_NE(wire, nullptr);
    // With no length pointer the caller gets no size, so the test relies on the fixed layout of 3
    // header bytes and 1 value byte. The header says 0001 although tlv_len was 0: the encoder
    // works out the length itself.
    EXPECT_EQ(Bytes(wire, wire + 4), hex("10 0001 01"));
    mem::release(wire);
}

TEST(AutoconfigFields, EmptyWscFrameHasNoBuffer) {
    const long before = live_blocks();
    auto r = decode<tlv_wsc>(hex("11 0000"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->wsc_frame_size, 0);
    EXPECT_EQ(r->wsc_frame, nullptr);
    EXPECT_EQ(live_blocks(), before + 1) << "the record is the only block";
    EXPECT_EQ(encode(r.get()), hex("11 0000"));
    // The record has to go before the last count; left to the end of the scope, it would still be
    // counted.
    r.reset();
    EXPECT_EQ(live_blocks(), before);
}

// A wire WSC TLV whose frame is the given number of bytes, each different from its neighbours.
Bytes wsc_of(size_t size) {
    // The length goes out high byte first: 300 is 0x012c and becomes 01 2c. Sizes above 0xFFFF
    // would lose their upper bits here while every frame byte is still appended.
    Bytes wire = {TLV_TYPE_WSC, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    for (size_t i = 0; i < size; ++i) wire.push_back(static_cast<uint8_t>(i * 7 + 1));
    return wire;
}

TEST(AutoconfigFields, WscFrameIsTheWholeValue) {
    const Bytes wire = wsc_of(300);
    auto r = decode<tlv_wsc>(wire);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->wsc_frame_size, 300);
    EXPECT_EQ(Bytes(r->wsc_frame, r->wsc_frame + 300), Bytes(wire.begin() + 3, wire.end()));
    EXPECT_EQ(encode(r.get()), wire);
}

// The decoder takes every length; the encoder refuses a frame whose TLV would not fit the
// 16-bit size it reports.
TEST(AutoconfigFields, WscFramesTooLargeToReportAreRefused) {
    auto largest = decode<tlv_wsc>(wsc_of(0xFFFF));
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->wsc_frame_size, 0xFFFF);
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(largest.get()).has_value()); }), "");

    std::vector<uint8_t> frame(0xFFFF, 0x42);
    // With the 3 header bytes this frame makes 65533 + 3 = 65536, one more than 16 bits can hold.
    // The next size down gives 65532 + 3 = 65535, which still fits, and its length field reads
    // fffc.
    tlv_wsc record{TLV_TYPE_WSC, 0, 0xFFFF - 2, frame.data()};
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(encode(&record).has_value()); }), "");
    record.wsc_frame_size = 0xFFFF - 3;
    auto wire = encode(&record);
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(wire->size(), 0xFFFFU);
    EXPECT_EQ(Bytes(wire->begin(), wire->begin() + 4), hex("11 fffc 42"));
}

TEST(AutoconfigFields, WscRecordsCompareByFrameBytes) {
    uint8_t a[] = {1, 2, 3};
    uint8_t b[] = {1, 2, 3};
    uint8_t c[] = {1, 2, 4};
    tlv_wsc x{TLV_TYPE_WSC, 3, 3, a};
    // The tlv_len of 99 must not matter, and the equal bytes lie in another array, so contents are
    // compared and not pointers. The shorter record agrees in its first two bytes and differs by
    // size alone.
    tlv_wsc same{TLV_TYPE_WSC, 99, 3, b};
    tlv_wsc other{TLV_TYPE_WSC, 3, 3, c};
    tlv_wsc shorter{TLV_TYPE_WSC, 3, 2, b};
    auto *px = reinterpret_cast<uint8_t *>(&x);
    EXPECT_TRUE(map_compare_tlv_cstructs(px, reinterpret_cast<uint8_t *>(&same)));
    EXPECT_FALSE(map_compare_tlv_cstructs(px, reinterpret_cast<uint8_t *>(&other)));
    EXPECT_FALSE(map_compare_tlv_cstructs(px, reinterpret_cast<uint8_t *>(&shorter)));
}

TEST(AutoconfigFields, OutOfMemoryTexts) {
    const std::string oom = "Insufficient memory!\n";
    struct Case {
        const char *wire;
        std::vector<std::string> decoder_says;
        const char *encoder_says;
    };
    // The decoder lists hold one text per allocation, in the order they are made. Spacing counts:
    // type 0f has a space before the mark in its encoder text but not in its decoder text.
    const Case cases[] = {
        {"0d 0001 00", {oom}, "Insufficient memory!\n"},
        {"0e 0001 01", {oom}, "Insufficient memory!\n"},
        {"0f 0001 00", {oom}, "Insufficient memory !\n"},
        {"10 0001 02", {oom}, "Insufficient memory!\n"},
        {"11 0002 abcd", {oom, oom}, "Insufficient memory!\n"},  // the record, the WSC frame
    };
    for (const auto &c : cases) {
        expect_decoder_texts(c.wire, c.decoder_says);
        expect_encoder_text(c.wire, c.encoder_says);
    }
}

}  // namespace
}  // namespace corvex::testing
