#include "tlvs/channels.h"

namespace corvex::channels {

constinit const TlvFormat kChannelPreference = format_of<ChannelPreference>();
constinit const TlvFormat kRadioOperationRestriction = format_of<RadioOperationRestriction>();
constinit const TlvFormat kTransmitPowerLimit = format_of<TransmitPowerLimit>();
constinit const TlvFormat kChannelSelectionResponse = format_of<ChannelSelectionResponse>();
constinit const TlvFormat kOperatingChannelReport = format_of<OperatingChannelReport>();

}  // namespace corvex::channels
