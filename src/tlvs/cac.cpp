#include "tlvs/cac.h"

namespace corvex::cac {

constinit const TlvFormat kRequest = format_of<Request>();
constinit const TlvFormat kTermination = format_of<Termination>();
constinit const TlvFormat kCompletionReport = format_of<CompletionReport>();
constinit const TlvFormat kStatusReport = format_of<StatusReport>();
constinit const TlvFormat kCapability = format_of<Capability>();

}  // namespace corvex::cac
