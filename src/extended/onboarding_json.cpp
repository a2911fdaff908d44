// The JSON formats of the onboarding family beyond the core.
#include "extended/onboarding.h"
#include "json/formats.h"

namespace corvex::json {

CORVEX_EXTENDED_ONBOARDING_TYPES(CORVEX_DECLARE_JSON_FORMAT)
CORVEX_EXTENDED_ONBOARDING_TYPES(CORVEX_DEFINE_JSON_FORMAT)

}  // namespace corvex::json
