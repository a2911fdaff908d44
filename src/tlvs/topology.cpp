/*
 * Defines the topology formats from the same list that declares them.
 */
#include "tlvs/topology.h"

namespace corvex::topology {

CORVEX_TOPOLOGY_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::topology
