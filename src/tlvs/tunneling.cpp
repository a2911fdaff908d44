/*
 * Defines the tunnelling formats by expanding the list its header declares them from.
 */
#include "tlvs/tunneling.h"

namespace corvex::tunneling {

CORVEX_TUNNELING_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::tunneling
