/*
 * Applies CORVEX_DEFINE_FORMAT to the payload and error code types.
 */
#include "tlvs/higher_layer.h"

namespace corvex::higher_layer {

CORVEX_HIGHER_LAYER_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::higher_layer
