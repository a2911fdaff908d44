/*
 * Takes its metrics types from the header's list, through CORVEX_DEFINE_FORMAT.
 */
#include "tlvs/metrics.h"

namespace corvex::metrics {

CORVEX_METRICS_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::metrics
