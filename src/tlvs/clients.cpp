#include "tlvs/clients.h"

namespace corvex::clients {

constinit const TlvFormat kClientInfo = format_of<ClientInfo>();
constinit const TlvFormat kClientCapabilityReport = format_of<ClientCapabilityReport>();
constinit const TlvFormat kClientAssociationEvent = format_of<ClientAssociationEvent>();
constinit const TlvFormat kStaMacAddress = format_of<StaMacAddress>();

}  // namespace corvex::clients
