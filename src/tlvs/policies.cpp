/*
 * Applies CORVEX_DEFINE_FORMAT to the steering and metric reporting policy types.
 */
#include "tlvs/policies.h"

namespace corvex::policies {

CORVEX_POLICIES_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::policies
