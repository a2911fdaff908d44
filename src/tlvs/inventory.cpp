/*
 * Expands the inventory list with CORVEX_DEFINE_FORMAT; new entries go in the header.
 */
#include "tlvs/inventory.h"

namespace corvex::inventory {

CORVEX_INVENTORY_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::inventory
