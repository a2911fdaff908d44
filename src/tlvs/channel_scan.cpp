#include "tlvs/channel_scan.h"

namespace corvex::channel_scan {

constinit const TlvFormat kReportingPolicy = format_of<ReportingPolicy>();
constinit const TlvFormat kCapability = format_of<Capability>();
constinit const TlvFormat kRequest = format_of<Request>();
constinit const TlvFormat kResult = format_of<Result>();
constinit const TlvFormat kTimestamp = format_of<Timestamp>();

}  // namespace corvex::channel_scan
