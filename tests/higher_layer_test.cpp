// Higher-layer data and error code TLVs: the payload kept whole as a text and cut at its
// first zero when sent, who owns the payload, and the fixed error code value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "test_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

const RoundTrip kRoundTrips[] = {
    {"higher-layer data", "a0 0004 02 616263", nullptr},
    {"higher-layer data, the protocol byte alone", "a0 0001 07", nullptr},
    {"higher-layer data, one payload byte", "a0 0002 07 58", nullptr},
    {"higher-layer data, a terminating zero is not sent", "a0 0005 01 61626300",
     "a0 0004 01 616263"},
    {"higher-layer data, an empty text", "a0 0002 07 00", "a0 0001 07"},
    {"higher-layer data, the text ends at its first zero", "a0 0006 01 61 00 626300",
     "a0 0002 01 61"},
    {"error code", "a3 0007 05 3c2eff000001", nullptr},
};

TEST(HigherLayerWire, DecodesAndEncodesBack) {
    for (const auto &v : kRoundTrips) expect_round_trip(v);
}

TEST(HigherLayerWire, MalformedValuesAreRejectedAndOnlyEmptyDataSaysSo) {
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(hex("a0 0000")), nullptr); }),
              "[map_get_tlv_cstruct:N]Empty tlv\n");
    for (const char *text : {"a3 0000", "a3 0006 053c2eff0000", "a3 0008 05 3c2eff000001 00"}) {
        expect_silent_rejection(text);
    }
}

std::string text_of(const tlv_higher_layer_data &r) {
    return reinterpret_cast<const char *>(r.payload);
}

TEST(HigherLayerFields, EveryPayloadByteIsKeptAndAZeroFollows) {
    struct Case {
        const char *wire;
        std::string text;
    };
    const Case cases[] = {
        {"a0 0004 01 616263", "abc"},
        {"a0 0005 01 61626300", "abc"},
        {"a0 0002 01 58", "X"},
        {"a0 0001 01", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wire);
        const Bytes wire = hex(c.wire);
        auto r = decode<tlv_higher_layer_data>(wire);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->protocol, 1);
        EXPECT_EQ(r->tlv_len, wire.size() - 3);
        ASSERT_NE(r->payload, nullptr);
        EXPECT_EQ(text_of(*r), c.text);
        // The buffer holds all declared length - 1 bytes and the terminating zero.
        EXPECT_EQ(r->payload[wire.size() - 4], 0);
    }
}

TEST(HigherLayerFields, PayloadIsSentUpToItsFirstZero) {
    uint8_t abc[] = "abc";
    tlv_higher_layer_data record{MAP_TLV_HIGHER_LAYER_DATA, 0, 2, abc};
    EXPECT_EQ(encode(&record), hex("a0 0004 02 616263"));
    uint8_t empty[] = "";
    record.payload = empty;
    EXPECT_EQ(encode(&record), hex("a0 0001 02"));
    record.payload = nullptr;
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

// A record whose length is 0 does not own its payload: a caller may point it at storage
// of its own and still release the record.
TEST(HigherLayerFields, OnlyARecordWithALengthOwnsItsPayload) {
    uint8_t own[] = "abc";
    auto *by_hand =
        static_cast<tlv_higher_layer_data *>(mem::alloc_zeroed(1, sizeof(tlv_higher_layer_data)));
    ASSERT_NE(by_hand, nullptr);
    *by_hand = {MAP_TLV_HIGHER_LAYER_DATA, 0, 1, own};
    const long before = live_blocks();
    map_free_tlv_cstruct(reinterpret_cast<uint8_t *>(by_hand));
    EXPECT_EQ(live_blocks(), before - 1) << "the record alone is released";

    auto received = decode<tlv_higher_layer_data>(hex("a0 0004 01 616263"));
    ASSERT_NE(received, nullptr);
    const long with_payload = live_blocks();
    tlv_free_internal_members(reinterpret_cast<uint8_t *>(received.get()));
    EXPECT_EQ(live_blocks(), with_payload - 1);
    received->tlv_len = 0;  // the payload is gone; the record must not release it again
}

TEST(HigherLayerFields, PayloadsAbove65535BytesAreRefused) {
    // 3 + 1 + 65531: the longest text whose TLV fits the 16-bit size.
    std::vector<uint8_t> text(65534, 'x');
    text.back() = 0;
    text[65531] = 0;
    tlv_higher_layer_data record{MAP_TLV_HIGHER_LAYER_DATA, 0, 1, text.data()};
    auto largest = encode(&record);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), 65535U);
    auto back = decode<tlv_higher_layer_data>(*largest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(back->payload)), 65531U);

    text[65531] = 'x';
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(encode(&record), std::nullopt); }), "");
}

TEST(HigherLayerFields, ErrorCodeBeginsWithTheReason) {
    auto r = decode<tlv_error_code>(hex("a3 0007 05 3c2eff000001"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->reason_code, 5);
    EXPECT_EQ(Bytes(r->addr, r->addr + 6), hex("3c2eff000001"));
}

TEST(HigherLayerFields, OutOfMemoryTexts) {
    const std::string oom = "Insufficient memory!\n";
    struct Case {
        const char *wire;
        std::vector<std::string> sites;
    };
    const Case cases[] = {
        {"a0 0004 01 616263", {oom, oom}},  // the record, the payload
        {"a0 0001 01", {oom, oom}},         // an empty payload is allocated as well
        {"a3 0007 05 3c2eff000001", {oom}},
    };
    for (const auto &c : cases) {
        expect_decoder_texts(c.wire, c.sites);
        expect_encoder_text(c.wire, oom);
    }
}

}  // namespace
}  // namespace corvex::testing
