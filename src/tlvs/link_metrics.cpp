#include "tlvs/link_metrics.h"

namespace corvex::link_metrics {

constinit const TlvFormat kTransmitter = format_of<Transmitter>();
constinit const TlvFormat kReceiver = format_of<Receiver>();

}  // namespace corvex::link_metrics
