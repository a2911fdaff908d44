#include "tlvs/backhaul.h"

namespace corvex::backhaul {

constinit const TlvFormat kBackhaulStaRadioCapability = format_of<BackhaulStaRadioCapability>();
constinit const TlvFormat kBackhaulBssConfig = format_of<BackhaulBssConfig>();

}  // namespace corvex::backhaul
