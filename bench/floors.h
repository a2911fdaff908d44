// The least work each operation must do whatever its code: what the ownership rules force
// on a decoder (the record and arrays it hands out, the bytes it copies, the releases), the
// one buffer an encoder fills, and the tally of type bytes that validation rests on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corpus.h"

namespace corvex::bench {

// The allocations that decoding and releasing one TLV made, sizes in order and the order
// of release, learnt once from the codec itself.
class DecodeFloor {
  public:
    explicit DecodeFloor(const Wire &tlv);

    // The same blocks allocated in the same order, the TLV's bytes copied into them, the
    // same releases in the same order.
    void run();

    size_t allocations() const { return sizes_.size(); }

  private:
    const uint8_t *bytes_;
    size_t size_;
    std::vector<size_t> sizes_;
    std::vector<size_t> released_;
    std::vector<void *> blocks_;
};

// One allocation of the TLV's size, the TLV copied into it, one release.
void encode_floor(const Wire &tlv);

// Counts the type bytes of the listed TLVs, and nothing else.
void tally_floor(const cmdu_stream &stream);

}  // namespace corvex::bench
