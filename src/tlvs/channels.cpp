/*
 * Expands CORVEX_DEFINE_FORMAT for the channel management types the header lists.
 */
#include "tlvs/channels.h"

namespace corvex::channels {

CORVEX_CHANNELS_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::channels
