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

// Times `subject` and `floor` in alternating turns of `repeats` passes each (0: not known
// yet), every turn counted as that many iterations, so that the reported time is the
// subject's per pass.
// `bytes`, when not 0, is what one pass handles, for a cost per byte.
template <class S, class F>
void paired(benchmark::State &state, size_t &repeats, S subject, F floor, size_t bytes = 0) {
    // Found once per entry and kept in `repeats`: the benchmark library wants every
    // repetition of an entry to run the same number of iterations.
    if (repeats == 0) repeats = std::max(repeats_for(subject), repeats_for(floor));
    double subject_total = 0;
    double floor_total = 0;
    bool subject_first = true;
    while (state.KeepRunningBatch(static_cast<benchmark::IterationCount>(repeats))) {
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
        state.SetIterationTime(s);
    }
    const auto passes = static_cast<double>(state.iterations());
    state.counters[kSubjectNs] = 1e9 * subject_total / passes;
    state.counters[kFloorNs] = 1e9 * floor_total / passes;
    state.counters[kRatio] = subject_total / floor_total;
    if (bytes != 0) state.counters[kNsPerByte] = 1e9 * subject_total / passes / double(bytes);
}

}  // namespace corvex::bench
