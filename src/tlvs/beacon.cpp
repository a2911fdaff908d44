/*
 * Turns each beacon walk into decode, encode, read and release functions behind one format object.
 */
#include "tlvs/beacon.h"

namespace corvex::beacon {

CORVEX_BEACON_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::beacon
