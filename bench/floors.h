// The least work each operation must do whatever its code: what the ownership rules force
// on a decoder (the record and arrays it hands out, the bytes it copies, the releases), the
// one buffer an encoder fills, and the tally of type bytes that validation rests on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corpus.h"
#include "record_blocks.h"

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

// What an encoder cannot avoid: one allocation for the output, one copy of every block of
// the record that it must read (the record itself and each heap member, in the order it
// meets them, at their exact sizes), one release. The blocks go one after the other into
// the output, which is the wire's size or, when the blocks hold more (a text's unused
// capacity, padding), theirs.
class EncodeFloor {
  public:
    EncodeFloor(const uint8_t *record, size_t wire_size);

    void run();

  private:
    std::vector<Block> blocks_;
    size_t output_size_;
};

// The floor of an encoder that read nothing but its output: one allocation of the TLV's
// size, the TLV copied into it, one release. No encoder reaches it; kept for comparison.
void flat_encode_floor(const Wire &tlv);

// Counts the type bytes of the listed TLVs, and nothing else.
void tally_floor(const cmdu_stream &stream);

}  // namespace corvex::bench
