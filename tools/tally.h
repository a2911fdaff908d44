// The count of the messages shown, clean and failed, and of the reasons they failed: the
// summary's lists and the text's closing line both come from it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inspection.h"

namespace corvex::tool {

// Most frequent first; ties keep the order of their keys.
template <class Key>
std::vector<std::pair<Key, uint64_t>> by_count(const std::map<Key, uint64_t> &counts) {
    std::vector<std::pair<Key, uint64_t>> sorted(counts.begin(), counts.end());
    std::ranges::stable_sort(sorted,
                             [](const auto &a, const auto &b) { return a.second > b.second; });
    return sorted;
}

struct Tally {
    uint64_t messages = 0;
    uint64_t failed = 0;
    std::map<std::string, uint64_t> reasons;  // a message that failed for several counts in each

    void add(const Inspection &inspection);
    uint64_t clean() const { return messages - failed; }
    // "17 messages: 16 clean, 1 failed: REASON (1)", one line with its newline.
    std::string line() const;
};

}  // namespace corvex::tool
