/*
 * Applies CORVEX_DEFINE_FORMAT to each capability type listed in the header.
 */
#include "tlvs/capabilities.h"

namespace corvex::capabilities {

CORVEX_CAPABILITIES_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::capabilities
