#include "tlvs/higher_layer.h"

namespace corvex::higher_layer {

constinit const TlvFormat kHigherLayerData = format_of<HigherLayerData>();
constinit const TlvFormat kErrorCode = format_of<ErrorCode>();

}  // namespace corvex::higher_layer
