// Decoding and encoding cost per TLV, on values shaped like those of a busy network.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "map2.h"

namespace {

// Frames synthetic values as TLVs, a type byte and a 16-bit big-endian length before the value,
// and times the codec on them in both directions. Decoding is timed together with releasing the
// record it yields, while encoding works on one record decoded before the timed loop.
std::vector<uint8_t> tlv(uint8_t type, const std::vector<uint8_t> &value) {
    std::vector<uint8_t> wire(3 + value.size());
    wire[0] = type;
    wire[1] = static_cast<uint8_t>(value.size() >> 8);
    wire[2] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), wire.begin() + 3);
    return wire;
}

// Device information with n IEEE 802.11 interfaces.
std::vector<uint8_t> device_info(int interfaces) {
    // The last of these 7 bytes must equal the number of 19-byte blocks appended below; 4
    // interfaces give 7 + 4 * 19 = 83 value bytes.
    std::vector<uint8_t> value = {2, 0, 0, 0, 0, 1, static_cast<uint8_t>(interfaces)};
    for (int i = 0; i < interfaces; ++i) {
        const std::vector<uint8_t> iface = {
            2, 0,    0,    0,  1, static_cast<uint8_t>(i), 0x01, 0x03, 10, 2, 0, 0, 0, 9,
            9, 0x40, 0x80, 36, 0};
        value.insert(value.end(), iface.begin(), iface.end());
    }
    return tlv(0x03, value);
}

// A neighbour list of n entries.
std::vector<uint8_t> neighbors(int entries) {
    // No count is stored here, so only the TLV length tells how many entries follow: 64 give 6 +
    // 64 * 7 = 454, length bytes 0x01 and 0xC6.
    std::vector<uint8_t> value = {2, 0, 0, 0, 0, 1};
    for (int i = 0; i < entries; ++i) {
        const std::vector<uint8_t> entry = {2, 0, 0, 0, 2, static_cast<uint8_t>(i), 0x80};
        value.insert(value.end(), entry.begin(), entry.end());
    }
    return tlv(0x07, value);
}

void decode(benchmark::State &state, std::vector<uint8_t> wire) {
    for (auto _ : state) {
        uint8_t *record = map_get_tlv_cstruct(wire.data());
        benchmark::DoNotOptimize(record);
        map_free_tlv_cstruct(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}

void encode(benchmark::State &state, std::vector<uint8_t> wire) {
    uint8_t *record = map_get_tlv_cstruct(wire.data());
    for (auto _ : state) {
        uint16_t size = 0;
        uint8_t *bytes = map_put_tlv_cstruct(record, &size);
        benchmark::DoNotOptimize(bytes);
        // Each pass gets a new block from the encoder, so its release is part of the measured
        // time.
        std::free(bytes);
    }
    map_free_tlv_cstruct(record);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}

const std::vector<uint8_t> kAlMac = tlv(0x01, {2, 0, 0, 0, 0, 1});

BENCHMARK_CAPTURE(decode, al_mac, kAlMac);
// The argument is evaluated before the loop starts, which keeps building the TLV out of the
// timing.
BENCHMARK_CAPTURE(decode, device_info_4, device_info(4));
BENCHMARK_CAPTURE(decode, neighbors_64, neighbors(64));
BENCHMARK_CAPTURE(encode, al_mac, kAlMac);
BENCHMARK_CAPTURE(encode, device_info_4, device_info(4));
BENCHMARK_CAPTURE(encode, neighbors_64, neighbors(64));

}  // namespace

BENCHMARK_MAIN();
