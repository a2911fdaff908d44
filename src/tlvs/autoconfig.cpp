/*
 * Builds the autoconfiguration format objects at compile time, ready before any dynamic
 * initialisation runs.
 */
#include "tlvs/autoconfig.h"

namespace corvex::autoconfig {

CORVEX_AUTOCONFIG_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::autoconfig
