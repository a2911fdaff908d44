/*
 * Defines the metrics formats from the type list that also declares them.
 */
#include "tlvs/profile2_metrics.h"

namespace corvex::profile2_metrics {

CORVEX_PROFILE2_METRICS_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::profile2_metrics
