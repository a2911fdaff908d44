// The one path by which the library reports a problem: a single line on standard error,
// "[routine:position]" followed by the message. The texts are part of the interface.
#pragma once

namespace corvex {

// Names of the reporting routines, as they appear in the brackets.
inline constexpr const char *kDecoder = "map_get_tlv_cstruct";
inline constexpr const char *kEncoder = "map_put_tlv_cstruct";
inline constexpr const char *kRelease = "_free_tlv_cstruct";
inline constexpr const char *kNaming = "map_stringify_tlv_type";

// Message texts that vary between formats; each format names the variant it uses.
namespace text {
inline constexpr const char *kOom = "Insufficient memory!\n";
inline constexpr const char *kOomSpaced = "Insufficient memory !\n";
inline constexpr const char *kOomPlain = "Insufficient memory\n";
inline constexpr const char *kEmpty = "Empty tlv\n";
inline constexpr const char *kEmptySpaced = "Empty tlv !\n";
}  // namespace text

// Reports a fixed text.
void report(const char *routine, int position, const char *text);

// Reports a printf-style message.
void reportf(const char *routine, int position, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace corvex
