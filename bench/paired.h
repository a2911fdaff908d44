// A subject and its floor, timed in turns within one benchmark, so that whatever the
// machine does meanwhile weighs on both alike and their ratio holds still where absolute
// times do not.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace corvex::bench {

// Counters every paired entry reports; the summary reads them back.
inline constexpr const char *kSubjectNs = "subject_ns";
inline constexpr const char *kFloorNs = "floor_ns";
inline constexpr const char *kRatio = "ratio";
inline constexpr const char *kNsPerByte = "ns_per_byte";

template <class F>
double seconds_of(F &f, size_t times) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < times; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Repeats of a pass that make one timed turn last about a microsecond or more, so that
// reading the clock does not weigh on a short pass.
template <class F>
size_t repeats_for(F &f) {
    f();  // warm
    const double once = seconds_of(f, 1);
    return std::clamp<size_t>(static_cast<size_t>(2e-6 / std::max(once, 1e-9)), 1, 4096);
}

// Times `subject` and `floor` in alternating turns. The reported time is the subject's
// per pass; `bytes`, when not 0, is what one pass handles, for a cost per byte.
template <class S, class F>
void paired(benchmark::State &state, S subject, F floor, size_t bytes = 0) {
    const size_t repeats = std::max(repeats_for(subject), repeats_for(floor));
    double subject_total = 0;
    double floor_total = 0;
    bool subject_first = true;
    for (auto _ : state) {
        double s = 0;
        double f = 0;
        if (subject_first) {
            s = seconds_of(subject, repeats);
            f = seconds_of(floor, repeats);
        } else {
            f = seconds_of(floor, repeats);
            s = seconds_of(subject, repeats);
        }
        subject_first = !subject_first;
        subject_total += s;
        floor_total += f;
        state.SetIterationTime(s / static_cast<double>(repeats));
    }
    const double passes = static_cast<double>(state.iterations()) * static_cast<double>(repeats);
    state.counters[kSubjectNs] = 1e9 * subject_total / passes;
    state.counters[kFloorNs] = 1e9 * floor_total / passes;
    state.counters[kRatio] = subject_total / floor_total;
    if (bytes != 0) state.counters[kNsPerByte] = 1e9 * subject_total / passes / double(bytes);
}

}  // namespace corvex::bench
