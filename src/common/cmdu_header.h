// The 1905.1 message header, described once: its bytes, and its fields as they are shown
// and read back, key by key. The JSON library prints and reads a message's header through
// this walk, and the tool writes the header of its JSON lines through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvex::text {

inline constexpr size_t kCmduHeaderSize = 8;

// What the header says of the message. Its fragment's id and last-fragment flag belong to
// each frame, not to the message, and are not among the fields.
struct CmduHeader {
    uint8_t message_version = 0;
    uint16_t message_type = 0;
    uint16_t mid = 0;
    bool relay = false;
};

// Bytes 0 to 7: version, a reserved byte, type, mid, fragment id, then the flags.
inline constexpr uint8_t kLastFragment = 0x80;
inline constexpr uint8_t kRelay = 0x40;

inline CmduHeader header_of(const uint8_t *cmdu) {
    return {cmdu[0], static_cast<uint16_t>(cmdu[2] << 8 | cmdu[3]),
            static_cast<uint16_t>(cmdu[4] << 8 | cmdu[5]), (cmdu[7] & kRelay) != 0};
}

inline void put_header(uint8_t *to, const CmduHeader &h, uint8_t fragment, bool last) {
    to[0] = h.message_version;
    to[1] = 0;
    to[2] = static_cast<uint8_t>(h.message_type >> 8);
    to[3] = static_cast<uint8_t>(h.message_type);
    to[4] = static_cast<uint8_t>(h.mid >> 8);
    to[5] = static_cast<uint8_t>(h.mid);
    to[6] = fragment;
    to[7] = static_cast<uint8_t>((last ? kLastFragment : 0) | (h.relay ? kRelay : 0));
}

// A number of the header: its key, its width in bytes, whether it is a code (shown in
// hexadecimal as well in the text), and whether a reader needs it (an absent one is 0).
struct HeaderNumber {
    const char *key;
    unsigned width;
    bool code;
    bool required;
};

inline constexpr HeaderNumber kMessageVersion{"message_version", 1, false, false};
inline constexpr HeaderNumber kMessageType{"message_type", 2, true, true};
inline constexpr HeaderNumber kMid{"mid", 2, false, true};
// The type's name, shown after the type when it has one, and checked when read back.
inline constexpr const char *kMessageName = "message_name";
// The relay flag, true or false; absent, it is false.
inline constexpr const char *kRelayKey = "relay";

// Every key of the header, for a reader that must know which keys are the header's.
inline constexpr const char *kHeaderKeys[] = {kMessageVersion.key, kMessageType.key, kMessageName,
                                              kMid.key, kRelayKey};

// The fields in the order they are shown. A walker W offers
//   bool number(const HeaderNumber &, T &value)
//   bool type_name(const char *key, uint16_t type)
//   bool flag(const char *key, B &value)
// and returns false to stop; H is CmduHeader, const for a walker that only writes.
template <class W, class H>
bool walk_header(W &w, H &h) {
    return w.number(kMessageVersion, h.message_version) && w.number(kMessageType, h.message_type) &&
           w.type_name(kMessageName, h.message_type) && w.number(kMid, h.mid) &&
           w.flag(kRelayKey, h.relay);
}

}  // namespace corvex::text
