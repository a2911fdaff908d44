/*
 * Expands the CAC type list into format definitions, so an entry added there needs no edit here.
 */
#include "tlvs/cac.h"

namespace corvex::cac {

CORVEX_CAC_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::cac
