/*
 * Defines the formats its header declares, by expanding the same type list.
 */
#include "tlvs/profile2.h"

namespace corvex::profile2 {

CORVEX_PROFILE2_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::profile2
