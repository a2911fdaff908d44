// The count of the messages shown, clean and failed, and of the reasons they failed: the
// summary's lists and the text's closing line both come from it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Looks texts up by a view of them, so that a key is made only for a reason that is new.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextCounts = std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>>;

// Most frequent first; ties in the order of their texts.
inline std::vector<std::pair<std::string, uint64_t>> by_count(const TextCounts &counts) {
    std::vector<std::pair<std::string, uint64_t>> sorted(counts.begin(), counts.end());
    std::ranges::sort(sorted, [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return sorted;
}

struct Tally {
    uint64_t messages = 0;
    uint64_t failed = 0;
    TextCounts reasons;  // a message that failed for several counts in each

    void add(const Inspection &inspection);
    uint64_t clean() const { return messages - failed; }
    // "17 messages: 16 clean, 1 failed: REASON (1)", one line with its newline.
    std::string line() const;
};

}  // namespace corvex::tool
