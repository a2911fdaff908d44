#include "tlvs/autoconfig.h"

namespace corvex::autoconfig {

constinit const TlvFormat kSearchedRole = format_of<SearchedRole>();
constinit const TlvFormat kAutoconfigFreqBand = format_of<AutoconfigFreqBand>();
constinit const TlvFormat kSupportedRole = format_of<SupportedRole>();
constinit const TlvFormat kSupportedFreqBand = format_of<SupportedFreqBand>();
constinit const TlvFormat kWsc = format_of<Wsc>();

}  // namespace corvex::autoconfig
