// Whether a memo of the tool earns its keep. Searching and filling a memo that seldom hits
// costs a cache miss or two at every look-up and gains little: on a capture where no two
// message shapes are alike the shapes' memo made the summary twice as slow as no memory at
// all, and the TLVs' memo, whose entries served three or four times each before the next
// message's took their place, cost more than it saved. So over each stretch of messages
// the memo's hits and the entries it filled are counted, and one whose hits fall short of
// its fills times the worth it is given gives way: it is neither searched nor filled for a
// pause, and then tried again for a stretch. Each try that fails to pay doubles the pause,
// up to kLongestPause, so a capture that never repeats pays for a few tries in all; one
// that pays gets back the shortest pause. What a memo holds only saves work, so whether it
// is open changes no output.
#pragma once

#include <algorithm>
#include <cstddef>

namespace corvex::tool {

class MemoPayoff {
  public:
    static constexpr size_t kStretch = 1024;  // messages
    static constexpr size_t kFirstPause = 4 * kStretch;
    static constexpr size_t kLongestPause = 256 * kStretch;

    // It pays while it hits at least `sixteenths_per_fill` sixteenths of a time for each entry it
    // fills.
    explicit MemoPayoff(size_t sixteenths_per_fill) : sixteenths_per_fill_(sixteenths_per_fill) {}

    // Whether the memo is to be searched and filled now.
    bool open() const { return paused_ == 0; }
    void hit() { ++hits_; }
    void filled() { ++fills_; }
    // Called before each message. True when the memo gives way with this message: what it
    // holds is of no more use and can be let go.
    bool next_message() {
        if (paused_ != 0) {
            --paused_;
            return false;
        }
        if (++messages_ < kStretch) return false;
        const bool pays = hits_ * 16 >= fills_ * sixteenths_per_fill_;
        messages_ = hits_ = fills_ = 0;
        if (pays) {
            pause_ = kFirstPause;
            return false;
        }
        paused_ = pause_;
        pause_ = std::min(pause_ * 2, kLongestPause);
        return true;
    }

  private:
    size_t sixteenths_per_fill_;
    size_t messages_ = 0;  // of this stretch
    size_t hits_ = 0;
    size_t fills_ = 0;
    size_t paused_ = 0;  // messages left before the memo is tried again
    size_t pause_ = kFirstPause;
};

}  // namespace corvex::tool
