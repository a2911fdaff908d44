// The codec's diagnostics sink in this library: lines are kept per thread for the caller to
// take, instead of going to standard error.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "json/diagnostics.h"
#include "report.h"

namespace corvex {
namespace {

thread_local std::string collected;

}  // namespace

void report(const char *, int, const char *text) {
    collected += text;
}

void reportf(const char *, int, const char *format, ...) {
    char message[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    collected += message;
}

std::string json::take_diagnostics() {
    std::string lines;
    lines.swap(collected);
    return lines;
}

}  // namespace corvex
