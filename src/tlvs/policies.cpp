#include "tlvs/policies.h"

namespace corvex::policies {

constinit const TlvFormat kSteeringPolicy = format_of<SteeringPolicy>();
constinit const TlvFormat kMetricReportingPolicy = format_of<MetricReportingPolicy>();

}  // namespace corvex::policies
