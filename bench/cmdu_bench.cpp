// The CMDU layer per call: validation and profile detection (no allocation) and assembly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "map2.h"

namespace {

// The bundled topology response: device information, bridging, both neighbour lists,
// services and operational BSSs, as profile 1 wants them.
std::vector<uint8_t> sample_stream() {
    std::ifstream file(CORVEX_SAMPLE_STREAM, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t *> tlv_pointers(std::vector<uint8_t> &stream) {
    std::vector<uint8_t *> tlvs;
    for (size_t at = 0; stream[at] != 0; at += 3 + (stream[at + 1] << 8 | stream[at + 2])) {
        tlvs.push_back(&stream[at]);
    }
    return tlvs;
}

void validate(benchmark::State &state) {
    std::vector<uint8_t> stream = sample_stream();
    std::vector<uint8_t *> tlvs = tlv_pointers(stream);
    cmdu_stream listed{};
    listed.message_type = CMDU_TYPE_TOPOLOGY_RESPONSE;
    listed.nbr_tlv_streams = static_cast<uint8_t>(tlvs.size());
    listed.tlv_stream_list = tlvs.data();
    for (auto _ : state) benchmark::DoNotOptimize(map_validate_cmdu_stream(&listed, 1, false));
}

void detect_profile(benchmark::State &state) {
    std::vector<uint8_t> stream = sample_stream();
    std::vector<uint8_t *> tlvs = tlv_pointers(stream);
    cmdu_stream listed{};
    listed.message_type = CMDU_TYPE_TOPOLOGY_RESPONSE;
    listed.nbr_tlv_streams = static_cast<uint8_t>(tlvs.size());
    listed.tlv_stream_list = tlvs.data();
    // Profile 2 misses its 0xB3 on every call; its message goes to /dev/null.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) state.SkipWithError("no /dev/null");
    uint8_t profile = 0;
    uint8_t mode = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map_get_profile_mode_cmdu_stream(&listed, &profile, &mode));
    }
}

// Includes the per-TLV trace lines, written to /dev/null while the benchmark runs.
void build(benchmark::State &state) {
    std::vector<uint8_t> stream = sample_stream();
    std::cout.flush();
    std::fflush(stdout);
    const int report = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    for (auto _ : state) {
        cmdu_cstruct *cmdu =
            map_build_cmdu(CMDU_TYPE_TOPOLOGY_RESPONSE, 1, "eth0", nullptr, stream.data());
        benchmark::DoNotOptimize(cmdu);
        map_free_cmdu(cmdu);
    }
    std::fflush(stdout);
    dup2(report, STDOUT_FILENO);
    close(report);
    close(null);
}

BENCHMARK(validate);
BENCHMARK(detect_profile);
BENCHMARK(build);

}  // namespace

BENCHMARK_MAIN();
