/* Shared by every public header of the codec: the integer types, the C boolean and the
 * attribute that marks a function as part of the library's exported interface. */
#ifndef CORVEX_COMMON_H
#define CORVEX_COMMON_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(CORVEX_BUILDING_LIBRARY)
#define CORVEX_API __attribute__((visibility("default")))
#else
#define CORVEX_API
#endif

#endif
