// The JSON formats of the radio family beyond the core.
#include "extended/radio.h"
#include "json/formats.h"

namespace corvex::json {

CORVEX_EXTENDED_RADIO_TYPES(CORVEX_DECLARE_JSON_FORMAT)
CORVEX_EXTENDED_RADIO_TYPES(CORVEX_DEFINE_JSON_FORMAT)

}  // namespace corvex::json
