#include "tlvs/metrics.h"

namespace corvex::metrics {

constinit const TlvFormat kApMetricQuery = format_of<ApMetricQuery>();
constinit const TlvFormat kApMetrics = format_of<ApMetrics>();
constinit const TlvFormat kAssociatedStaLinkMetrics = format_of<AssociatedStaLinkMetrics>();
constinit const TlvFormat kUnassociatedStaLinkMetricsQuery =
    format_of<UnassociatedStaLinkMetricsQuery>();
constinit const TlvFormat kUnassociatedStaLinkMetricsResponse =
    format_of<UnassociatedStaLinkMetricsResponse>();
constinit const TlvFormat kAssociatedStaTrafficStats = format_of<AssociatedStaTrafficStats>();

}  // namespace corvex::metrics
