#include "report.h"

#include <cstdarg>
#include <cstdio>

namespace corvex {

void report(const char *routine, int position, const char *text) {
    std::fprintf(stderr, "[%s:%d]%s", routine, position, text);
}

void reportf(const char *routine, int position, const char *format, ...) {
    // Formatted whole first so the line reaches standard error in one write.
    char message[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    report(routine, position, message);
}

}  // namespace corvex
