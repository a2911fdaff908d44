// Properties that every implemented format must have, checked on random records that each
// format's own description generates: round trips, clean failure when memory runs out,
// and no read past a value whatever its declared length.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec.h"
#include "formats.h"
#include "map2.h"
#include "samples.h"
#include "test_memory.h"

namespace corvex::testing {
namespace {

constexpr int kRecordsPerFormat = 60;

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, EncodeDecodeEncodeGivesTheSameBytes) {
    std::mt19937 rng(GetParam().type);
    for (int i = 0; i < kRecordsPerFormat; ++i) {
        const Sample s = sample(GetParam(), rng);
        ASSERT_FALSE(s.wire.empty());
        auto back = decode(s.wire);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(encode(back.get()), s.wire);
        if (GetParam().extended) continue;  // the core's comparison knows only its own types
        EXPECT_TRUE(map_compare_tlv_cstructs(s.record.get(), back.get()));
        EXPECT_TRUE(map_compare_tlv_cstructs(back.get(), back.get()));
    }
}

TEST_P(EveryFormat, ReleasingMembersLeavesOnlyTheRecord) {
    std::mt19937 rng(GetParam().type + 1000);
    for (int i = 0; i < kRecordsPerFormat; ++i) {
        const Sample s = sample(GetParam(), rng);
        const long before = live_blocks();
        uint8_t *record = get_tlv(exact_copy(s.wire).get());
        ASSERT_NE(record, nullptr);
        release_members(record);
        EXPECT_EQ(live_blocks(), before + 1);
        mem::release(record);
    }
}

// Every allocation the decoder makes, failed in turn, and the encoder's one.
TEST_P(EveryFormat, RunningOutOfMemoryReportsAndLeaksNothing) {
    const FormatCase &format = GetParam();
    std::mt19937 rng(format.type + 2000);
    for (int i = 0; i < kRecordsPerFormat / 4; ++i) {
        const Sample s = sample(format, rng);
        const long before = live_blocks();

        fail_allocation(0);
        decode(s.wire).reset();
        const size_t sites = allocations();
        ASSERT_GE(sites, 1U);
        for (size_t site = 1; site <= sites; ++site) {
            SCOPED_TRACE("allocation " + std::to_string(site));
            fail_allocation(site);
            const std::string said = stderr_of([&] { EXPECT_EQ(decode(s.wire), nullptr); });
            fail_allocation(0);
            // A format may name no text for its arrays: that allocation fails silently.
            const char *expected = site == 1 ? format.policy->record_oom : format.policy->array_oom;
            if (site > 1 && format.lists_have_own_texts) {
                EXPECT_NE(said.find("[map_get_tlv_cstruct:N]Insufficient memory"),
                          std::string::npos)
                    << said;
            } else {
                EXPECT_EQ(said, expected == nullptr
                                    ? ""
                                    : "[map_get_tlv_cstruct:N]" + std::string(expected));
            }
            EXPECT_EQ(live_blocks(), before);
        }

        fail_allocation(1);
        uint16_t len = 1;
        const std::string said =
            stderr_of([&] { EXPECT_EQ(put_tlv(s.record.get(), &len), nullptr); });
        fail_allocation(0);
        EXPECT_EQ(said, std::string("[map_put_tlv_cstruct:N]") + format.policy->encode_oom);
        EXPECT_EQ(len, 0);
        EXPECT_EQ(live_blocks(), before);
    }
}

// Each valid value with its declared length lowered to every smaller value, in a buffer
// of exactly that size: under the address sanitizer, any read past the value is caught.
TEST_P(EveryFormat, ShortenedValuesAreNeverReadPastTheirEnd) {
    std::mt19937 rng(GetParam().type + 3000);
    for (int i = 0; i < kRecordsPerFormat / 4; ++i) {
        const Sample s = sample(GetParam(), rng);
        const size_t length = s.wire.size() - 3;
        for (size_t shorter = 0; shorter < length; ++shorter) {
            Bytes cut(s.wire.begin(), s.wire.begin() + 3 + static_cast<long>(shorter));
            cut[1] = static_cast<uint8_t>(shorter >> 8);
            cut[2] = static_cast<uint8_t>(shorter);
            std::string said = stderr_of([&] {
                auto record = decode(cut);
                if (record == nullptr) return;
                auto again = encode(record.get());
                ASSERT_TRUE(again.has_value());
                auto twice = decode(*again);
                ASSERT_NE(twice, nullptr);
                EXPECT_EQ(encode(twice.get()), again);
            });
            // Only an empty value may draw a message ("Empty tlv").
            if (shorter != 0) {
                EXPECT_EQ(said, "") << "declared length " << shorter;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tlv, EveryFormat, ::testing::ValuesIn(implemented_formats()),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ExtendedTlv, EveryFormat, ::testing::ValuesIn(extended_formats()),
                         [](const auto &info) { return std::string(info.param.name); });

// Every type the codec names is one the decoder handles, and every type the decoder
// handles is one the generic tests above cover.
TEST(ImplementedFormats, AreAllNamedTypesAndCoveredByThePropertyTests) {
    std::vector<int> listed;
    for (const auto &f : implemented_formats()) listed.push_back(f.type);
    for (int code = 0; code < 256; ++code) {
        const auto type = static_cast<uint8_t>(code);
        uint8_t wire[] = {type, 0, 0};
        const std::string said = stderr_of([&] { Owned<uint8_t>(map_get_tlv_cstruct(wire)); });
        const bool handled = said.find("Unknown TLV") == std::string::npos;
        bool named = false;
        stderr_of([&] { named = std::string(map_stringify_tlv_type(type)) != "UNKNOWN"; });
        const bool covered = std::find(listed.begin(), listed.end(), code) != listed.end();
        EXPECT_EQ(handled, named) << "type 0x" << hex_byte(type);
        EXPECT_EQ(handled, covered) << "type 0x" << hex_byte(type);
    }
}

// The types beyond the core are the layers' own: the core still knows none of them, and
// the generic tests cover each.
TEST(ExtendedFormats, AreUnknownToTheCoreAndCoveredByThePropertyTests) {
    for (const auto &f : extended_formats()) {
        uint8_t wire[] = {f.type, 0, 0};
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(map_get_tlv_cstruct(wire), nullptr); }),
                  "[map_get_tlv_cstruct:N]Unknown TLV|0x" + hex_byte(f.type) + "|\n")
            << f.name;
        EXPECT_NE(extended_format(f.type), nullptr) << f.name;
    }
}

}  // namespace
}  // namespace corvex::testing
