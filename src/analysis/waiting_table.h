// The first slot of the requests waiting under each key (requester and MID): an open
// table probed in line, so that a request that comes and goes costs no allocation. A key
// taken out moves the keys after it back into its place, which leaves no markers to skip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvex::analysis {

class WaitingTable {
  public:
    static constexpr uint32_t kNone = ~uint32_t{0};

    // The value under `key`, or null.
    uint32_t *find(uint64_t key) {
        if (entries_.empty()) return nullptr;
        for (size_t at = home(key);; at = (at + 1) & mask_) {
            Entry &e = entries_[at];
            if (e.value == kNone) return nullptr;
            if (e.key == key) return &e.value;
        }
    }
    // `value` (not kNone) under `key`, in place of any there.
    void set(uint64_t key, uint32_t value) {
        if (2 * (used_ + 1) > entries_.size()) grow();
        for (size_t at = home(key);; at = (at + 1) & mask_) {
            Entry &e = entries_[at];
            if (e.value == kNone) {
                e = {key, value};
                ++used_;
                return;
            }
            if (e.key == key) {
                e.value = value;
                return;
            }
        }
    }
    // Takes `key` out, if it is there.
    void erase(uint64_t key) {
        if (entries_.empty()) return;
        size_t hole = home(key);
        for (;; hole = (hole + 1) & mask_) {
            const Entry &e = entries_[hole];
            if (e.value == kNone) return;
            if (e.key == key) break;
        }
        for (size_t at = (hole + 1) & mask_;; at = (at + 1) & mask_) {
            const Entry &e = entries_[at];
            if (e.value == kNone) break;
            // A key whose probe passed the hole on its way here moves into it.
            if (((at - home(e.key)) & mask_) >= ((at - hole) & mask_)) {
                entries_[hole] = e;
                hole = at;
            }
        }
        entries_[hole].value = kNone;
        --used_;
    }

  private:
    struct Entry {
        uint64_t key = 0;
        uint32_t value = kNone;
    };

    size_t home(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
    }
    void grow() {
        std::vector<Entry> old;
        old.swap(entries_);
        const size_t size = old.empty() ? 64 : 2 * old.size();
        entries_.assign(size, Entry{});
        mask_ = size - 1;
        shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(size));
        used_ = 0;
        for (const Entry &e : old) {
            if (e.value != kNone) set(e.key, e.value);
        }
    }

    std::vector<Entry> entries_;
    size_t used_ = 0;
    size_t mask_ = 0;
    unsigned shift_ = 64;
};

}  // namespace corvex::analysis
