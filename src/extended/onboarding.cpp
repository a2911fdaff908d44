/*
 * Defines the onboarding formats once, from the same list that declares them.
 */
#include "extended/onboarding.h"

namespace corvex::onboarding {

CORVEX_EXTENDED_ONBOARDING_TYPES(CORVEX_DEFINE_FORMAT)

}  // namespace corvex::onboarding
