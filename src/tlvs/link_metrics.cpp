/*
 * Applies CORVEX_DEFINE_FORMAT to the transmitter and receiver link metric types.
 */
#include "tlvs/link_metrics.h"

namespace corvex::link_metrics {

CORVEX_LINK_METRICS_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::link_metrics
