#include "tlvs/profile2_metrics.h"

namespace corvex::profile2_metrics {

constinit const TlvFormat kMetricCollectionInterval = format_of<MetricCollectionInterval>();
constinit const TlvFormat kRadioMetrics = format_of<RadioMetrics>();
constinit const TlvFormat kApExtendedMetrics = format_of<ApExtendedMetrics>();
constinit const TlvFormat kStaExtendedLinkMetrics = format_of<StaExtendedLinkMetrics>();

}  // namespace corvex::profile2_metrics
