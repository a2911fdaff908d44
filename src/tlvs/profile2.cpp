#include "tlvs/profile2.h"

namespace corvex::profile2 {

constinit const TlvFormat kMultiApProfile = format_of<MultiApProfile>();
constinit const TlvFormat kProfile2ApCapability = format_of<Profile2ApCapability>();
constinit const TlvFormat kDefault8021QSettings = format_of<Default8021QSettings>();
constinit const TlvFormat kTrafficSeparationPolicy = format_of<TrafficSeparationPolicy>();
constinit const TlvFormat kProfile2ErrorCode = format_of<Profile2ErrorCode>();
constinit const TlvFormat kRadioAdvancedCapabilities = format_of<RadioAdvancedCapabilities>();

}  // namespace corvex::profile2
