/*
 * Instantiates the radio family's TLV formats from its type list.
 */
#include "extended/radio.h"

namespace corvex::radio {

CORVEX_EXTENDED_RADIO_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::radio
