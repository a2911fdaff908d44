// Private to the CMDU layer: the two ways validation and profile detection decide.
#pragma once

#include <cstdint>

#include "map2.h"

namespace corvex {

// The scan over every TLV type in increasing order, which reports each failure it finds:
// the full behaviour of map_validate_cmdu_stream and map_get_profile_mode_cmdu_stream.
bool scan_validate(const cmdu_stream *p, uint8_t profile, bool controller);
bool scan_detect(const cmdu_stream *p, uint8_t *profile, uint8_t *mode);

// True only for a stream that the scan passes without a word, decided from the types the
// stream lists and the rules of its row; then the out-parameters hold the scan's values.
// False says nothing: the scan decides, and reports.
bool validates_quickly(const cmdu_stream *p, uint8_t profile, bool controller);
bool detects_quickly(const cmdu_stream *p, uint8_t *profile, uint8_t *mode);

}  // namespace corvex
