/*
 * Expands the header's type list again, this time to define the formats.
 */
#include "tlvs/steering.h"

namespace corvex::steering {

CORVEX_STEERING_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::steering
