// Validation and detection decide a passing stream from the types it lists and leave the
// rest to the scan over every type. On a large set of random streams, most of them near
// the rules of their row, both ways must give the same results, out-parameters and
// messages, and the quick way must take every stream that the scan passes silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cmdu/table.h"
#include "cmdu/validation.h"
#include "codec.h"
#include "map2.h"

namespace corvex::testing {
namespace {

// The types the WSC forms look at, which no row lists.
constexpr uint8_t kWscTypes[] = {0x85, 0x11, 0xB4, 0xBE, 0x82, 0xB5, 0xB6};

class RandomStream {
  public:
    explicit RandomStream(std::mt19937 &rng) {
        const auto &row = CMDU_VALIDATOR_TEMPLATE[rng() % kCmduTypes];
        stream_.message_type = rng() % 20 == 0 ? static_cast<uint16_t>(rng()) : row.cmdu_type;
        profile_ = rng() % 16 == 0 ? static_cast<uint8_t>(rng() % 2 * 3) : 1 + rng() % 2;
        controller_ = rng() % 2 == 0;

        std::vector<uint8_t> named;  // what the row's lists and the WSC forms name
        for (const auto *list : {&row.profile1, &row.profile2}) {
            for (const tlv_list &rule : *list) {
                if (rule.tlv_type != kEndOfRules) named.push_back(rule.tlv_type);
            }
        }
        named.insert(named.end(), std::begin(kWscTypes), std::end(kWscTypes));
        // Often exactly what one profile needs, so that many streams pass; then a few more.
        if (rng() % 2 == 0) {
            for (const tlv_list &rule : rng() % 2 == 0 ? row.profile1 : row.profile2) {
                if (rule.count == TLIST_ONE_TLV || rule.count == TLIST_ONEORMORE_TLVS) {
                    types_.push_back(rule.tlv_type);
                }
            }
        }
        for (unsigned extra = rng() % 5; extra > 0; --extra) {
            types_.push_back(rng() % 4 == 0 ? static_cast<uint8_t>(rng())
                                            : named[rng() % named.size()]);
        }
        std::shuffle(types_.begin(), types_.end(), rng);

        wires_.resize(types_.size());
        for (size_t i = 0; i < types_.size(); ++i) {
            wires_[i] = {types_[i], 0, 0};
            list_.push_back(wires_[i].data());
        }
        if (!list_.empty() && rng() % 50 == 0) list_[rng() % list_.size()] = nullptr;
        stream_.nbr_tlv_streams = static_cast<uint8_t>(list_.size());
        stream_.tlv_stream_list = list_.empty() || rng() % 100 == 0 ? nullptr : list_.data();
        absent_ = rng() % 100 == 0;
    }
    RandomStream(const RandomStream &) = delete;
    RandomStream &operator=(const RandomStream &) = delete;

    const cmdu_stream *get() const { return absent_ ? nullptr : &stream_; }
    uint8_t profile() const { return profile_; }
    bool controller() const { return controller_; }

    std::string describe() const {
        std::ostringstream out;
        out << "CMDU 0x" << std::hex << stream_.message_type << " profile " << int{profile_}
            << " controller " << controller_ << (absent_ ? " (null stream)" : "") << " types";
        for (size_t i = 0; i < list_.size(); ++i) {
            out << ' ' << (list_[i] == nullptr ? std::string("null") : hex_byte(types_[i]));
        }
        if (stream_.tlv_stream_list == nullptr) out << " (null list)";
        return out.str();
    }

  private:
    std::vector<uint8_t> types_;
    std::vector<std::array<uint8_t, 3>> wires_;
    std::vector<uint8_t *> list_;
    cmdu_stream stream_{};
    uint8_t profile_ = 1;
    bool controller_ = false;
    bool absent_ = false;
};

struct Outcome {
    bool valid = false;
    bool found = false;
    uint8_t profile = 0;
    uint8_t mode = 0;
    bool operator==(const Outcome &) const = default;
};

// Runs `decide` on every stream, each stream's messages after a line "#index".
template <class Decide>
std::vector<std::string> messages_of(const std::vector<std::unique_ptr<RandomStream>> &streams,
                                     std::vector<Outcome> &outcomes, Decide decide) {
    outcomes.assign(streams.size(), Outcome{});
    const std::string said = stderr_of([&] {
        for (size_t i = 0; i < streams.size(); ++i) {
            std::fprintf(stderr, "#%zu\n", i);
            outcomes[i] = decide(*streams[i]);
        }
    });
    std::vector<std::string> each;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('#')) {
            each.emplace_back();
        } else if (!each.empty()) {
            each.back() += line + "\n";
        }
    }
    return each;
}

// The public entry points, the scan alone and the quick way alone, for each operation.
Outcome validated(const RandomStream &s) {
    return {.valid = map_validate_cmdu_stream(s.get(), s.profile(), s.controller())};
}
Outcome validated_by_scan(const RandomStream &s) {
    return {.valid = scan_validate(s.get(), s.profile(), s.controller())};
}
Outcome validated_quickly(const RandomStream &s) {
    return {.valid = validates_quickly(s.get(), s.profile(), s.controller())};
}

Outcome detected(const RandomStream &s) {
    Outcome o;
    o.found = map_get_profile_mode_cmdu_stream(s.get(), &o.profile, &o.mode);
    return o;
}
Outcome detected_by_scan(const RandomStream &s) {
    Outcome o;
    o.found = scan_detect(s.get(), &o.profile, &o.mode);
    return o;
}
// The out-parameters are left alone unless the stream is decided.
constexpr Outcome kUntouched{.profile = 0x77, .mode = 0x77};
Outcome detected_quickly(const RandomStream &s) {
    Outcome o = kUntouched;
    o.found = detects_quickly(s.get(), &o.profile, &o.mode);
    return o;
}

using Streams = std::vector<std::unique_ptr<RandomStream>>;

// The public way gives what the scan gives, word for word; the quick way says nothing,
// takes exactly the streams that the scan passes without a word, and leaves the others
// as they were.
void expect_agreement(const Streams &streams, Outcome (*in_public)(const RandomStream &),
                      Outcome (*by_scan)(const RandomStream &),
                      Outcome (*quickly)(const RandomStream &), Outcome untouched) {
    std::vector<Outcome> expected;
    std::vector<Outcome> got;
    std::vector<Outcome> quick;
    const auto scan_said = messages_of(streams, expected, by_scan);
    const auto public_said = messages_of(streams, got, in_public);
    const auto quick_said = messages_of(streams, quick, quickly);
    ASSERT_EQ(scan_said.size(), streams.size());
    ASSERT_EQ(public_said.size(), streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(streams[i]->describe());
        ASSERT_EQ(got[i], expected[i]);
        ASSERT_EQ(public_said[i], scan_said[i]);
        ASSERT_EQ(quick_said[i], "");
        const bool silent_pass = (expected[i].valid || expected[i].found) && scan_said[i].empty();
        ASSERT_EQ(quick[i], silent_pass ? expected[i] : untouched);
    }
}

TEST(CmduDecisions, TheQuickWayAgreesWithTheScanOnRandomStreams) {
    std::mt19937 rng(0x1905);
    for (int batch = 0; batch < 40; ++batch) {
        Streams streams;
        for (int i = 0; i < 1000; ++i) streams.push_back(std::make_unique<RandomStream>(rng));
        expect_agreement(streams, validated, validated_by_scan, validated_quickly, Outcome{});
        expect_agreement(streams, detected, detected_by_scan, detected_quickly, kUntouched);
    }
}

}  // namespace
}  // namespace corvex::testing
