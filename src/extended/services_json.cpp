// The JSON formats of the services family beyond the core.
#include "extended/services.h"
#include "json/formats.h"

namespace corvex::json {

CORVEX_EXTENDED_SERVICES_TYPES(CORVEX_DECLARE_JSON_FORMAT)
CORVEX_EXTENDED_SERVICES_TYPES(CORVEX_DEFINE_JSON_FORMAT)

}  // namespace corvex::json
