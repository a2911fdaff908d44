/* What a call allocates and frees, in order: the benchmark's allocator forwards every call
 * to the C library's and, while a trace is open, notes the sizes and the order of release,
 * so that a floor can repeat exactly the allocations the call had to make. */
#ifndef CORVEX_BENCH_ALLOCATION_TRACE_H
#define CORVEX_BENCH_ALLOCATION_TRACE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kTraceCapacity = 1 << 16 };

struct allocation_trace {
    size_t allocations;
    size_t sizes[kTraceCapacity]; /* the size of each allocation, in order */
    size_t releases;
    size_t released[kTraceCapacity]; /* the allocations by the order of their release */
    int overflowed;                  /* more events than the trace holds */
};

/* Starts noting into `trace`, which must outlive the matching stop. Not reentrant. */
void allocation_trace_start(struct allocation_trace *trace);
void allocation_trace_stop(void);

#ifdef __cplusplus
}
#endif

#endif
