#include "tlvs/tunneling.h"

namespace corvex::tunneling {

constinit const TlvFormat kAssociationStatusNotification =
    format_of<AssociationStatusNotification>();
constinit const TlvFormat kSourceInfo = format_of<SourceInfo>();
constinit const TlvFormat kTunneledMessageType = format_of<TunneledMessageType>();
constinit const TlvFormat kTunneled = format_of<Tunneled>();

}  // namespace corvex::tunneling
