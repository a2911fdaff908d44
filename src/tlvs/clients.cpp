/*
 * Expands CORVEX_DEFINE_FORMAT over the same client list the header declares from.
 */
#include "tlvs/clients.h"

namespace corvex::clients {

CORVEX_CLIENTS_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::clients
