/*
 * Runs the header's channel scan type list through CORVEX_DEFINE_FORMAT.
 */
#include "tlvs/channel_scan.h"

namespace corvex::channel_scan {

CORVEX_CHANNEL_SCAN_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::channel_scan
