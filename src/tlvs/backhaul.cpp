/*
 * Defines the backhaul format objects, const yet externally linked through the header's extern
 * declarations.
 */
#include "tlvs/backhaul.h"

namespace corvex::backhaul {

CORVEX_BACKHAUL_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::backhaul
