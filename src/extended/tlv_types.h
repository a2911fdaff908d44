// Every TLV type that the layers above the core know beyond the core's, listed once: each
// family header lists its own types, and this list joins the families. An entry is
// X(family, code, description), as in the core's list (src/tlv_types.h).
#pragma once

#include "extended/base.h"
#include "extended/onboarding.h"
#include "extended/radio.h"
#include "extended/services.h"

// clang-format off
#define CORVEX_EXTENDED_TLV_TYPES(X) \
    CORVEX_EXTENDED_BASE_TYPES(X) \
    CORVEX_EXTENDED_ONBOARDING_TYPES(X) \
    CORVEX_EXTENDED_RADIO_TYPES(X) \
    CORVEX_EXTENDED_SERVICES_TYPES(X)
// clang-format on
