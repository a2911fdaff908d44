// The version the library was built as, from the project's one version number.
#include "corvex/version.h"
#include "corvex/json.h"

extern "C" __attribute__((visibility("default"))) const char *corvex_json_version(void) {
    return CORVEX_VERSION_STRING;
}
