#include "tlvs/steering.h"

namespace corvex::steering {

constinit const TlvFormat kSteeringRequest = format_of<SteeringRequest>();
constinit const TlvFormat kSteeringBtmReport = format_of<SteeringBtmReport>();
constinit const TlvFormat kClientAssociationControl = format_of<ClientAssociationControl>();
constinit const TlvFormat kBackhaulSteeringRequest = format_of<BackhaulSteeringRequest>();
constinit const TlvFormat kBackhaulSteeringResponse = format_of<BackhaulSteeringResponse>();

}  // namespace corvex::steering
