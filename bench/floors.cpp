/*
 * Runs the bare allocations, copies and releases that the codec's operations are timed against,
 * without parsing or building any fields. The decode floor replays a trace recorded once in its
 * constructor, while the encode floor copies the blocks that record_blocks finds. Both keep
 * pointers into the caller's memory, so the TLV or record must outlive them and stay unmoved.
 */
#include "floors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "allocation_trace.h"
#include "map2.h"

namespace corvex::bench {

DecodeFloor::DecodeFloor(const Wire &tlv) : bytes_(tlv.data()), size_(tlv.size()) {
    // The trace object and the copy below are allocated before tracing starts, so neither is
    // counted as the decoder's.
    auto trace = std::make_unique<allocation_trace>();
    std::vector<uint8_t> copy = tlv;
    allocation_trace_start(trace.get());
    uint8_t *record = map_get_tlv_cstruct(copy.data());
    map_free_tlv_cstruct(record);
    allocation_trace_stop();
    if (record == nullptr || trace->overflowed != 0 || trace->releases != trace->allocations) {
        std::fprintf(stderr, "a TLV of type 0x%02x did not decode and release whole\n", tlv[0]);
        std::abort();
    }
    sizes_.assign(trace->sizes, trace->sizes + trace->allocations);
    released_.assign(trace->released, trace->released + trace->releases);
    blocks_.resize(sizes_.size());
}

void DecodeFloor::run() {
    const uint8_t *from = bytes_;
    size_t left = size_;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        auto *block = static_cast<uint8_t *>(std::malloc(sizes_[i]));
        // The blocks may hold less or more than the TLV: 30 bytes into blocks of 16, 24 and 8 copy
        // 16, 14 and 0.
        const size_t copied = std::min(left, sizes_[i]);
        std::memcpy(block, from, copied);
        from += copied;
        left -= copied;
        benchmark::DoNotOptimize(block);
        blocks_[i] = block;
    }
    benchmark::ClobberMemory();
    // released_ holds positions in allocation order, not addresses.
    for (size_t i : released_) std::free(blocks_[i]);
}

EncodeFloor::EncodeFloor(const uint8_t *record, size_t wire_size)
    : blocks_(record_blocks(record)), output_size_(wire_size) {
    if (blocks_.empty()) {
        std::fprintf(stderr, "no blocks were found in a record of type 0x%02x\n", record[0]);
        std::abort();
    }
    size_t gathered = 0;
    for (const Block &block : blocks_) gathered += block.size;
    // run() copies without a bounds check, so the buffer must hold the larger total: a wire size
    // of 40 with blocks of 32 and 20 gives 52.
    output_size_ = std::max(output_size_, gathered);
}

void EncodeFloor::run() {
    auto *buffer = static_cast<uint8_t *>(std::malloc(output_size_));
    uint8_t *to = buffer;
    for (const Block &block : blocks_) {
        std::memcpy(to, block.data, block.size);
        to += block.size;
    }
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
    std::free(buffer);
}

void flat_encode_floor(const Wire &tlv) {
    auto *buffer = static_cast<uint8_t *>(std::malloc(tlv.size()));
    std::memcpy(buffer, tlv.data(), tlv.size());
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
    std::free(buffer);
}

void tally_floor(const cmdu_stream &stream) {
    std::array<uint8_t, 256> tally{};
    for (size_t i = 0; i < stream.nbr_tlv_streams; ++i) ++tally[stream.tlv_stream_list[i][0]];
    benchmark::DoNotOptimize(tally.data());
    benchmark::ClobberMemory();
}

}  // namespace corvex::bench
