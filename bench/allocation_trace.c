/* The benchmark's allocator: the C library's, reached through its own entry points, with
 * a trace that costs one test of a flag while it is closed. Every other allocation entry
 * point (realloc, aligned forms) stays the C library's own, which shares the same heap. */
#include "allocation_trace.h"

#include <stddef.h>

void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void __libc_free(void *block);

static struct allocation_trace *open_trace;
static void *blocks[kTraceCapacity];

void allocation_trace_start(struct allocation_trace *trace) {
    trace->allocations = 0;
    trace->releases = 0;
    trace->overflowed = 0;
    open_trace = trace;
}

void allocation_trace_stop(void) {
    open_trace = NULL;
}

static void *noted(void *block, size_t size) {
    struct allocation_trace *t = open_trace;
    if (block == NULL) return NULL;
    if (t->allocations == kTraceCapacity) {
        t->overflowed = 1;
        return block;
    }
    blocks[t->allocations] = block;
    t->sizes[t->allocations++] = size;
    return block;
}

void *malloc(size_t size) {
    void *block = __libc_malloc(size);
    return open_trace == NULL ? block : noted(block, size);
}

void *calloc(size_t count, size_t size) {
    void *block = __libc_calloc(count, size);
    return open_trace == NULL ? block : noted(block, count * size);
}

void free(void *block) {
    struct allocation_trace *t = open_trace;
    if (t != NULL && block != NULL) {
        /* The latest allocation first: blocks are mostly released soon after. */
        for (size_t i = t->allocations; i-- > 0;) {
            if (blocks[i] != block) continue;
            blocks[i] = NULL;
            if (t->releases < kTraceCapacity) t->released[t->releases++] = i;
            break;
        }
    }
    __libc_free(block);
}
