#include "tlvs/beacon.h"

namespace corvex::beacon {

constinit const TlvFormat kBeaconMetricsQuery = format_of<BeaconMetricsQuery>();
constinit const TlvFormat kBeaconMetricsResponse = format_of<BeaconMetricsResponse>();

}  // namespace corvex::beacon
