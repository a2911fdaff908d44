/*
 * Instantiates the services family's TLV formats from its type list.
 */
#include "extended/services.h"

namespace corvex::services {

CORVEX_EXTENDED_SERVICES_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::services
