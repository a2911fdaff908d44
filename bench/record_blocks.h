// The blocks of memory an encoder must read to send a record: the record itself, then each
// heap member in the order the encoder meets it, each at its exact size. Found by walking
// the record's own description, so every format is covered as it is described.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvex::bench {

struct Block {
    const void *data;
    size_t size;
};

// The record's blocks; empty for a type that the codec does not know.
std::vector<Block> record_blocks(const uint8_t *record);

}  // namespace corvex::bench
