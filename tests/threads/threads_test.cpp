// Runs the codec from 16 threads at once over the same inputs and checks that every thread
// gets the answers that one thread got alone: decoding, encoding, comparison, validation,
// detection and assembly share nothing but constant tables. Built with ThreadSanitizer,
// which reports any access that races. The inputs are wire TLVs, one per file; the whole
// TLVs that decode are also grouped into the streams of CMDUs of every known type.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "map2.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kThreads = 16;
constexpr int kRounds = 5;
constexpr size_t kTlvsPerCmdu = 6;
constexpr uint16_t kMessageId = 7;

size_t wire_size(const uint8_t *tlv) {
    return 3 + (size_t{tlv[1]} << 8 | tlv[2]);
}

std::optional<Bytes> encoding(uint8_t *record) {
    uint16_t length = 0;
    uint8_t *wire = map_put_tlv_cstruct(record, &length);
    if (wire == nullptr) return std::nullopt;
    Bytes out(wire, wire + length);
    std::free(wire);
    return out;
}

struct TlvAnswer {
    bool decodes;
    std::optional<Bytes> encoded;
    bool equals_itself;
    const char *name;

    bool operator==(const TlvAnswer &) const = default;
};

TlvAnswer answer_tlv(const Bytes &wire) {
    Bytes copy = wire;
    uint8_t *record = map_get_tlv_cstruct(copy.data());
    TlvAnswer a{record != nullptr, std::nullopt, false, map_stringify_tlv_type(wire[0])};
    if (record != nullptr) {
        a.encoded = encoding(record);
        a.equals_itself = map_compare_tlv_cstructs(record, record);
        map_free_tlv_cstruct(record);
    }
    return a;
}

struct Cmdu {
    uint16_t type;
    Bytes stream;  // the TLVs, then End of message
    std::vector<size_t> offsets;
};

struct CmduAnswer {
    bool valid[2][2];  // by profile - 1, then agent or controller form
    bool detected;
    uint8_t profile;
    uint8_t mode;
    uint8_t counted;
    bool built;
    std::vector<std::optional<Bytes>> records;
    bool builds_equal;

    bool operator==(const CmduAnswer &) const = default;
};

CmduAnswer answer_cmdu(const Cmdu &c) {
    Bytes stream = c.stream;
    std::vector<uint8_t *> listed;
    for (size_t offset : c.offsets) listed.push_back(stream.data() + offset);
    cmdu_stream p{};
    p.message_type = c.type;
    p.nbr_tlv_streams = static_cast<uint8_t>(listed.size());
    p.tlv_stream_list = listed.data();

    CmduAnswer a{};
    for (uint8_t profile = 1; profile <= 2; ++profile) {
        for (bool controller : {false, true}) {
            a.valid[profile - 1][controller] = map_validate_cmdu_stream(&p, profile, controller);
        }
    }
    a.detected = map_get_profile_mode_cmdu_stream(&p, &a.profile, &a.mode);
    a.counted = map_count_tlvs_safe(stream.data(), stream.size());
    cmdu_cstruct *first = map_build_cmdu(c.type, kMessageId, "eth0", nullptr, stream.data());
    cmdu_cstruct *second = map_build_cmdu(c.type, kMessageId, "eth1", nullptr, stream.data());
    a.built = first != nullptr;
    if (first != nullptr) {
        for (size_t i = 0; i < first->num_tlvs; ++i) a.records.push_back(encoding(first->tlvs[i]));
    }
    a.builds_equal = map_compare_cmdu_cstruct(first, second);
    map_free_cmdu(first);
    map_free_cmdu(second);
    return a;
}

// The whole TLV at the start of each file, when there is one.
std::vector<Bytes> read_tlvs(int count, char **paths) {
    std::vector<Bytes> tlvs;
    for (int i = 0; i < count; ++i) {
        std::ifstream file(paths[i], std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.size() >= 3 && wire_size(bytes.data()) <= bytes.size()) {
            bytes.resize(wire_size(bytes.data()));
            tlvs.push_back(bytes);
        }
    }
    return tlvs;
}

std::vector<Cmdu> group_into_cmdus(const std::vector<Bytes> &tlvs,
                                   const std::vector<TlvAnswer> &answers) {
    std::vector<uint16_t> types;
    for (uint32_t type = 0; type <= 0xFFFF; ++type) {
        if (map_validate_type(static_cast<uint16_t>(type))) {
            types.push_back(static_cast<uint16_t>(type));
        }
    }
    std::vector<Cmdu> cmdus;
    Cmdu c{types[0], {}, {}};
    for (size_t i = 0; i < tlvs.size(); ++i) {
        if (!answers[i].decodes || tlvs[i][0] == TLV_TYPE_END_OF_MESSAGE) continue;
        c.offsets.push_back(c.stream.size());
        c.stream.insert(c.stream.end(), tlvs[i].begin(), tlvs[i].end());
        if (c.offsets.size() == kTlvsPerCmdu) {
            c.stream.insert(c.stream.end(), {0x00, 0x00, 0x00});
            cmdus.push_back(c);
            c = Cmdu{types[cmdus.size() % types.size()], {}, {}};
        }
    }
    return cmdus;
}

// The codec's diagnostics and traces are no answers here; ThreadSanitizer's reports still
// reach the original standard error, as do this test's own words.
FILE *quiet_codec() {
    const int original = dup(STDERR_FILENO);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the interface takes the descriptor so.
    __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(original)));
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    return fdopen(original, "w");
}

}  // namespace

int main(int argc, char **argv) {
    FILE *out = quiet_codec();
    const std::vector<Bytes> tlvs = read_tlvs(argc - 1, argv + 1);
    std::vector<TlvAnswer> tlv_answers;
    tlv_answers.reserve(tlvs.size());
    for (const Bytes &tlv : tlvs) tlv_answers.push_back(answer_tlv(tlv));
    const std::vector<Cmdu> cmdus = group_into_cmdus(tlvs, tlv_answers);
    std::vector<CmduAnswer> cmdu_answers;
    cmdu_answers.reserve(cmdus.size());
    for (const Cmdu &c : cmdus) cmdu_answers.push_back(answer_cmdu(c));
    if (cmdus.empty()) {
        std::fprintf(out, "threads: no CMDU could be formed from %zu inputs\n", tlvs.size());
        return 1;
    }

    std::atomic<size_t> wrong{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread begins elsewhere, so that different formats run side by side.
            for (int round = 0; round < kRounds; ++round) {
                for (size_t n = 0; n < tlvs.size(); ++n) {
                    const size_t i = (n + t * tlvs.size() / kThreads) % tlvs.size();
                    if (!(answer_tlv(tlvs[i]) == tlv_answers[i])) ++wrong;
                }
                for (size_t n = 0; n < cmdus.size(); ++n) {
                    const size_t i = (n + t) % cmdus.size();
                    if (!(answer_cmdu(cmdus[i]) == cmdu_answers[i])) ++wrong;
                }
            }
        });
    }
    for (std::thread &thread : threads) thread.join();

    const size_t runs = size_t{kThreads} * kRounds * (tlvs.size() + cmdus.size());
    std::fprintf(out, "threads: %zu passed, %zu failed\n", runs - wrong, wrong.load());
    return wrong == 0 ? 0 : 1;
}
