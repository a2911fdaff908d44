// Every operation of the codec on realistic CMDUs, each timed in turns with its floor in the
// same run: decoding and releasing, encoding, validation, profile detection and assembly,
// then the cost per byte of three TLVs from a few bytes to their largest.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corpus.h"
#include "floors.h"
#include "map2.h"
#if CORVEX_BENCH_JSON
#include "corvex/json.h"
#endif
#include "paired.h"
#include "summary.h"

namespace corvex::bench {
namespace {

// Points a standard stream at /dev/null while it lives: the trace lines of assembly and the
// messages of detection would otherwise drown the report.
class Silenced {
  public:
    // Both libraries' buffers are flushed before the descriptor changes hands, or text written
    // earlier would leave its buffer later and end in /dev/null. `dup` keeps the old target for
    // the destructor. Once `dup2` has pointed `descriptor` at /dev/null, the descriptor it was
    // opened on is no longer needed.
    explicit Silenced(int descriptor) : descriptor_(descriptor) {
        std::cout.flush();
        std::fflush(nullptr);
        saved_ = dup(descriptor);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, descriptor);
        close(null);
    }
    // The flush comes first, while the descriptor still leads to /dev/null: trace lines left in a
    // stdio buffer would otherwise appear in the report after the old target is back.
    ~Silenced() {
        std::fflush(nullptr);
        dup2(saved_, descriptor_);
        close(saved_);
    }
    // A copy would restore and close the same `saved_` a second time, by when that number could
    // belong to another file.
    Silenced(const Silenced &) = delete;
    Silenced &operator=(const Silenced &) = delete;

  private:
    // The number that is redirected; `saved_` is an owned duplicate of where it led before, closed
    // in the destructor.
    int descriptor_;
    int saved_;
};

// Whether `f` writes to standard error.
template <class F>
bool reports(F &&f) {
    // Text already waiting in the buffer must go to the real standard error, or it would land in
    // the temporary file and be counted as output of `f`.
    std::fflush(stderr);
    FILE *capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    f();
    std::fflush(stderr);
    // After the flush, the end of the temporary file is the number of bytes written: a message of
    // 40 bytes gives 40, silence gives 0. This has to be asked before the next line points
    // standard error back at its old target.
    const bool wrote = lseek(STDERR_FILENO, 0, SEEK_END) > 0;
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    return wrote;
}

// Joins the two parts with a slash and replaces blanks: "decode" and "topology response" become
// "decode/topology_response". For the realistic CMDUs the part before the slash is a key of
// `kOperations`, so a family renamed in one place must be renamed in the other.
std::string entry(const std::string &family, const std::string &name) {
    std::string out = family + "/";
    for (char c : name) out += c == ' ' ? '_' : c;
    return out;
}

// `run` is given the entry's number of passes per turn, found on its first run.
void registered(const std::string &name,
                std::function<void(benchmark::State &, size_t &repeats)> run) {
    // The library may call the entry's function several times, so the number of passes lives on
    // the heap, shared by those calls, and starts at 0 for "not found yet". `UseManualTime` makes
    // the library take the times the run itself reports, as the clock around the whole loop would
    // include the floor's turns.
    auto repeats = std::make_shared<size_t>(0);
    benchmark::RegisterBenchmark(name.c_str(), [run = std::move(run),
                                                repeats](benchmark::State &state) {
        run(state, *repeats);
    })->UseManualTime();
}

// The corpus and the state of every entry live as long as the program.
std::deque<Cmdu> cmdus;
// These are deques because appending to one leaves references to its earlier elements valid. The
// registered closures hold such references until the benchmarks run; a vector would move its
// elements as it grew.
std::deque<cmdu_stream> streams;
std::deque<std::vector<DecodeFloor>> decode_floors;
std::deque<std::vector<uint8_t *>> records;
std::deque<std::vector<EncodeFloor>> encode_floors;
std::deque<Wire> scaled;

// Builds one floor per TLV at registration, so that its construction is not timed. `tlvs` is kept
// by reference and must stay in place until the benchmarks have run. `bytes` is the size of the
// TLV in the scaling series and 0 elsewhere.
void decode_entry(const std::string &name, std::vector<Wire> &tlvs, size_t bytes = 0) {
    std::vector<DecodeFloor> &floors = decode_floors.emplace_back();
    for (const Wire &tlv : tlvs) floors.emplace_back(tlv);
    // Capturing `tlvs` and `floors`, which are references, by reference binds to the objects they
    // name and not to these local names, so the closure remains valid after this function returns.
    registered(name, [&tlvs, &floors, bytes](benchmark::State &state, size_t &repeats) {
        paired(
            state, repeats,
            [&tlvs] {
                for (Wire &tlv : tlvs) {
                    uint8_t *record = map_get_tlv_cstruct(tlv.data());
                    benchmark::DoNotOptimize(record);
                    map_free_tlv_cstruct(record);
                }
            },
            [&floors] {
                for (DecodeFloor &floor : floors) floor.run();
            },
            bytes);
    });
}

// Encoding every record, against the floor that reads what the encoder must read and, with
// `flat`, also against the one that reads only the output.
void encode_entry(const std::string &name, std::vector<Wire> &tlvs, size_t bytes = 0,
                  const std::string &flat = {}) {
    // Every TLV is decoded once here, at registration, so that the timed part contains encoding
    // alone. The records stay in `records` for all later turns.
    std::vector<uint8_t *> &decoded = records.emplace_back();
    std::vector<EncodeFloor> &floors = encode_floors.emplace_back();
    for (Wire &tlv : tlvs) {
        decoded.push_back(map_get_tlv_cstruct(tlv.data()));
        floors.emplace_back(decoded.back(), tlv.size());
    }
    // Holds only a reference to the decoded records, so both registrations below can copy it and
    // time the same work against different floors. The encoder hands over a new buffer on each
    // call, which is freed within the timed part.
    const auto encode = [&decoded] {
        for (uint8_t *record : decoded) {
            uint16_t size = 0;
            uint8_t *wire = map_put_tlv_cstruct(record, &size);
            benchmark::DoNotOptimize(wire);
            std::free(wire);
        }
    };
    registered(name, [encode, &floors, bytes](benchmark::State &state, size_t &repeats) {
        paired(
            state, repeats, encode,
            [&floors] {
                for (EncodeFloor &floor : floors) floor.run();
            },
            bytes);
    });
    // The scaling series passes no second name and gets only the first entry.
    if (flat.empty()) return;
    registered(flat, [encode, &tlvs](benchmark::State &state, size_t &repeats) {
        paired(state, repeats, encode, [&tlvs] {
            for (const Wire &tlv : tlvs) flat_encode_floor(tlv);
        });
    });
}

#if CORVEX_BENCH_JSON
// Showing a TLV against decoding and releasing it: a printer that writes at the pace of its
// bytes costs a small multiple of what the decoder does to reach its fields.
template <class Show>
void shown_entry(const std::string &name, std::vector<Wire> &tlvs, Show show) {
    registered(name, [&tlvs, show](benchmark::State &state, size_t &repeats) {
        paired(
            state, repeats,
            [&tlvs, show] {
                for (const Wire &tlv : tlvs) {
                    char *shown = show(tlv);
                    benchmark::DoNotOptimize(shown);
                    // Releases the string of either printer, JSON or text, since both entries of
                    // `register_shown` come through here.
                    corvex_json_free(shown);
                }
            },
            [&tlvs] {
                for (Wire &tlv : tlvs) {
                    uint8_t *record = map_get_tlv_cstruct(tlv.data());
                    benchmark::DoNotOptimize(record);
                    map_free_tlv_cstruct(record);
                }
            });
    });
}

void register_shown(const std::string &name, std::vector<Wire> &tlvs) {
    shown_entry(entry("json", name), tlvs, [](const Wire &tlv) {
        return corvex_tlv_to_json(tlv.data(), tlv.size(), nullptr);
    });
    shown_entry(entry("text", name), tlvs, [](const Wire &tlv) {
        return corvex_tlv_to_text(tlv.data(), tlv.size(), 0, nullptr);
    });
}
#endif

// Registers every operation for one CMDU. `c` must already be in its final place in `cmdus`: the
// closures refer to it, and the stream points into its TLVs. The validity check comes first, so
// that the entries time a stream the validator accepts and not an early rejection.
void register_cmdu(Cmdu &c) {
    cmdu_stream &stream = streams.emplace_back(c.as_stream());
    if (!map_validate_cmdu_stream(&stream, 2, c.controller)) {
        std::fprintf(stderr, "the %s of the corpus breaks the rules of profile 2\n",
                     c.name.c_str());
        std::abort();
    }
    decode_entry(entry("decode", c.name), c.tlvs);
    encode_entry(entry("encode", c.name), c.tlvs, 0, entry("encode_flat", c.name));
    registered(entry("validate", c.name), [&stream, &c](benchmark::State &state, size_t &repeats) {
        paired(
            state, repeats,
            [&] { benchmark::DoNotOptimize(map_validate_cmdu_stream(&stream, 2, c.controller)); },
            [&] { tally_floor(stream); });
    });

    // A stream that breaks profile 1 has that said on every detection: a cost of standard
    // error, reported apart from the detection itself.
    uint8_t profile = 0;
    uint8_t mode = 0;
    const bool reporting =
        reports([&] { map_get_profile_mode_cmdu_stream(&stream, &profile, &mode); });
    // The trial run above settles the family once, at registration, so a CMDU appears under one of
    // the two names. Only the reporting kind needs standard error silenced while it is timed.
    registered(entry(reporting ? "detect_reporting" : "detect", c.name),
               [&stream, reporting](benchmark::State &state, size_t &repeats) {
                   std::optional<Silenced> quiet;
                   if (reporting) quiet.emplace(STDERR_FILENO);
                   uint8_t profile = 0;
                   uint8_t mode = 0;
                   paired(
                       state, repeats,
                       [&] {
                           benchmark::DoNotOptimize(
                               map_get_profile_mode_cmdu_stream(&stream, &profile, &mode));
                       },
                       [&] { tally_floor(stream); });
               });

#if CORVEX_BENCH_JSON
    register_shown(c.name, c.tlvs);
#endif
    registered(entry("build", c.name), [&c](benchmark::State &state, size_t &repeats) {
        const Silenced quiet(STDOUT_FILENO);  // one trace line per TLV
        // Being static, the array can be used in the closure below without a capture.
        static uint8_t sender[6] = {0x02, 0x1f, 0x90, 0x01, 0x00, 0x00};
        paired(
            state, repeats,
            [&c] {
                cmdu_cstruct *built =
                    map_build_cmdu(c.type, 0x1234, "wlan0", sender, c.stream.data());
                benchmark::DoNotOptimize(built);
                map_free_cmdu(built);
            },
            [&c] {
                for (Wire &tlv : c.tlvs) {
                    uint8_t *record = map_get_tlv_cstruct(tlv.data());
                    benchmark::DoNotOptimize(record);
                    map_free_tlv_cstruct(record);
                }
            });
    });
}

// Element counts grow fourfold and end with the largest that fits: for the link metric, with a
// largest of 255, they are 1, 4, 16, 64 and 255. The loop stops below the largest, so that it is
// not registered twice.
void register_scaling(uint8_t type) {
    const size_t largest = largest_scale(type);
    std::vector<size_t> steps;
    for (size_t n = 1; n < largest; n *= 4) steps.push_back(n);
    steps.push_back(largest);
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", type);
    for (size_t n : steps) {
        Wire &tlv = scaled.emplace_back(scaled_tlv(type, n));
        // `decode_entry` and `encode_entry` want a list of TLVs that stays in place, so each TLV
        // is wrapped in a CMDU of its own in `cmdus`, with no other member set.
        std::vector<Wire> &one = cmdus.emplace_back().tlvs;
        one.push_back(tlv);
        // The name carries the encoded size, not the number of elements: one link makes 3 + 12 +
        // 29 = 44 bytes and ends in "/44B".
        const std::string suffix = std::string(code) + "/" + std::to_string(tlv.size()) + "B";
        decode_entry("scale_decode/" + suffix, one, tlv.size());
        encode_entry("scale_encode/" + suffix, one, tlv.size());
    }
}

const std::vector<Operation> kOperations = {
    {"decode", "decode + release (floor: the same allocations)", 1.1},
    {"encode", "encode + free (floor: copy of the blocks read)", 1.2},
    {"encode_flat", "encode + free (floor: one copy of the output)", 0},
    {"validate", "validation, profile 2 (floor: tally of types)", 2.0},
    {"detect", "profile detection, silent (floor: the same tally)", 4.0},
    {"detect_reporting", "profile detection, reporting profile 1", 0},
    {"build", "map_build_cmdu (floor: decoding TLV by TLV)", 0},
    {"json", "corvex_tlv_to_json (floor: decode + release)", 4.0},
    {"text", "corvex_tlv_to_text (floor: decode + release)", 0},
};

}  // namespace
}  // namespace corvex::bench

int main(int argc, char **argv) {
    using namespace corvex::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Each CMDU is first moved into `cmdus` and then registered through the reference
    // `emplace_back` returns; registering the loop's `c` would leave the closures pointing into a
    // vector that is gone after the loop.
    for (Cmdu &c : realistic_cmdus()) register_cmdu(cmdus.emplace_back(std::move(c)));
    for (uint8_t type :
         {MAP_TLV_ASSOCIATED_CLIENTS, MAP_TLV_CHANNEL_SCAN_RES, TLV_TYPE_TRANSMITTER_LINK_METRIC}) {
        register_scaling(type);
    }
    SummaryReporter reporter(kOperations);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The verdict of the summary becomes the exit status, so a script can tell from it whether the
    // run met its limits.
    const bool met = reporter.print_summary(std::cout);
    benchmark::Shutdown();
    return met ? 0 : 1;
}
