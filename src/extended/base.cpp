/*
 * Defines, in this one translation unit, the formats that the header's type list declares.
 */
#include "extended/base.h"

namespace corvex::base {

CORVEX_EXTENDED_BASE_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::base
