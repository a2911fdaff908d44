/*
 * Defines this family's formats from the list that declared them in the header.
 */
#include "tlvs/profile2_steering.h"

namespace corvex::profile2_steering {

CORVEX_PROFILE2_STEERING_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::profile2_steering
