#include "tlvs/topology.h"

namespace corvex::topology {

constinit const TlvFormat kEndOfMessage = format_of<EndOfMessage>();
constinit const TlvFormat kAlMac = format_of<AlMac>();
constinit const TlvFormat kDeviceInfo = format_of<DeviceInfo>();
constinit const TlvFormat kBridgingCapabilities = format_of<BridgingCapabilities>();
constinit const TlvFormat kNon1905Neighbors = format_of<Non1905Neighbors>();
constinit const TlvFormat kNeighbors = format_of<Neighbors>();

}  // namespace corvex::topology
