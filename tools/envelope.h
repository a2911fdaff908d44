// The keys that the tool's JSON lines add to a message and to each of its TLVs, beside the
// keys of the JSON library's own objects: listed once, written by the JSON report and
// taken off again by `corvex build`, which reads the link keys back and drops the rest.
#pragma once

namespace corvex::tool::envelope {

// Where and when the message was seen; `corvex build` sends it that way again.
inline constexpr const char kPacket[] = "packet";
inline constexpr const char kTime[] = "time";
inline constexpr const char kSource[] = "source";
inline constexpr const char kDestination[] = "destination";
inline constexpr const char kCooked[] = "cooked";
inline constexpr const char kVlan[] = "vlan";
// How it came, and what the tool made of it.
inline constexpr const char kFragments[] = "fragments";
inline constexpr const char kMissingFragments[] = "missing_fragments";
inline constexpr const char kLastFragmentSeen[] = "last_fragment_seen";
inline constexpr const char kNotes[] = "notes";
inline constexpr const char kProfile1[] = "profile_1";
inline constexpr const char kProfile2[] = "profile_2";
inline constexpr const char kIeee1905[] = "ieee1905";
inline constexpr const char kWscForm[] = "wsc_form";
inline constexpr const char kVerdict[] = "verdict";
inline constexpr const char kFailures[] = "failures";

inline constexpr const char *kMessageKeys[] = {
    kPacket,           kTime,    kSource,    kDestination,
    kCooked,           kVlan,    kFragments, kMissingFragments,
    kLastFragmentSeen, kNotes,   kProfile1,  kProfile2,
    kIeee1905,         kWscForm, kVerdict,   kFailures};

// What the tool says of each TLV.
inline constexpr const char kLength[] = "length";
inline constexpr const char kDiffersAt[] = "differs_at";
inline constexpr const char kReason[] = "reason";
inline constexpr const char kLayoutNote[] = "layout_note";

inline constexpr const char *kTlvKeys[] = {kLength, kVerdict, kDiffersAt, kReason, kLayoutNote};

}  // namespace corvex::tool::envelope
