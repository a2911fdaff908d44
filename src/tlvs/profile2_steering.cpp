#include "tlvs/profile2_steering.h"

namespace corvex::profile2_steering {

constinit const TlvFormat kSteeringRequest = format_of<SteeringRequest>();
constinit const TlvFormat kUnsuccessfulAssociationPolicy =
    format_of<UnsuccessfulAssociationPolicy>();
constinit const TlvFormat kStatusCode = format_of<StatusCode>();
constinit const TlvFormat kReasonCode = format_of<ReasonCode>();

}  // namespace corvex::profile2_steering
