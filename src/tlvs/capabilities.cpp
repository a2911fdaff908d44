#include "tlvs/capabilities.h"

namespace corvex::capabilities {

constinit const TlvFormat kApCapability = format_of<ApCapability>();
constinit const TlvFormat kRadioBasicCapabilities = format_of<RadioBasicCapabilities>();
constinit const TlvFormat kHtCapabilities = format_of<HtCapabilities>();
constinit const TlvFormat kVhtCapabilities = format_of<VhtCapabilities>();
constinit const TlvFormat kHeCapabilities = format_of<HeCapabilities>();

}  // namespace corvex::capabilities
