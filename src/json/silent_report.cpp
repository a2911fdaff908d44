// The codec's diagnostics sink in this library: the lines are dropped. A caller learns why a
// TLV does not decode from the library's own explanation, walked from the value, and
// standard error is not the library's to write.
#include "report.h"

namespace corvex {

void report(const char *, int, const char *) {}

void reportf(const char *, int, const char *, ...) {}

}  // namespace corvex
