// The JSON formats of the 1905.1 family beyond the core.
#include "extended/base.h"
#include "json/formats.h"

namespace corvex::json {

CORVEX_EXTENDED_BASE_TYPES(CORVEX_DECLARE_JSON_FORMAT)
CORVEX_EXTENDED_BASE_TYPES(CORVEX_DEFINE_JSON_FORMAT)

}  // namespace corvex::json
