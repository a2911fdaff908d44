// The table of waiting requests against a map that is known to be right: keys set, found
// and taken out in a random order, in a table that grows and whose runs of probes are long
// enough that taking a key out must move the ones after it.
#include "analysis/waiting_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using corvex::analysis::WaitingTable;

TEST(WaitingTable, AgreesWithAMapThroughSetsAndErasures) {
    std::mt19937_64 random(7);
    // Requesters and MIDs as the analysis packs them; a few hundred, so that keys come
    // back after they were taken out.
    std::vector<uint64_t> keys;
    for (uint64_t i = 0; i < 400; ++i) keys.push_back((0x020000000000u + i % 7) << 16 | i * 37);
    WaitingTable table;
    std::unordered_map<uint64_t, uint32_t> model;
    EXPECT_EQ(table.find(keys[0]), nullptr);
    table.erase(keys[0]);  // nothing to take out of an empty table
    for (uint32_t step = 0; step < 50000; ++step) {
        const uint64_t key = keys[random() % keys.size()];
        switch (random() % 3) {
            case 0:
                table.set(key, step);
                model[key] = step;
                break;
            case 1:
                table.erase(key);
                model.erase(key);
                break;
            default:
                break;
        }
        if (step % 97 == 0) {
            for (const uint64_t k : keys) {
                const uint32_t *found = table.find(k);
                const auto expected = model.find(k);
                ASSERT_EQ(found != nullptr, expected != model.end()) << "step " << step;
                if (found != nullptr) {
                    ASSERT_EQ(*found, expected->second) << "step " << step;
                }
            }
        }
    }
}

TEST(WaitingTable, AValueSetAgainReplacesTheOldAndIsChangedInPlace) {
    WaitingTable table;
    table.set(5, 1);
    table.set(5, 2);
    ASSERT_NE(table.find(5), nullptr);
    EXPECT_EQ(*table.find(5), 2u);
    *table.find(5) = 3;
    EXPECT_EQ(*table.find(5), 3u);
    table.erase(5);
    EXPECT_EQ(table.find(5), nullptr);
}

}  // namespace
