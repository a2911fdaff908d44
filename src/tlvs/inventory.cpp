#include "tlvs/inventory.h"

namespace corvex::inventory {

constinit const TlvFormat kSupportedService = format_of<SupportedService>();
constinit const TlvFormat kSearchedService = format_of<SearchedService>();
constinit const TlvFormat kRadioIdentifier = format_of<RadioIdentifier>();
constinit const TlvFormat kOperationalBss = format_of<OperationalBss>();
constinit const TlvFormat kAssociatedClients = format_of<AssociatedClients>();

}  // namespace corvex::inventory
