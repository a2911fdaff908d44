/*
 * Turns a frame of attributes, each a 2-byte type, a 2-byte length and a value, into a list in
 * JSON or in text, as the output's style asks. The frame is walked twice by the same function:
 * first to count the entries, since the list's opening takes their number, then to write them.
 * Each type is looked up in a sorted constant table, whose row gives the name, the way to show the
 * value and the names of its values. An unknown type is still shown, its value as bytes. Where the
 * frame breaks off, the walk ends with one last entry holding the remaining bytes and the reason.
 */
#include "json/wsc_attributes.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "json/printer.h"
#include "map_common.h"

namespace corvex::json {
namespace {

// How an attribute's value is shown. A value whose length its kind does not allow is shown
// as bytes: nothing is read into it that is not there.
enum class Kind : uint8_t {
    bytes,    // any length, as hexadecimal digits
    text,     // any length, as a text
    number,   // of its width, in decimal
    code,     // of its width, in hexadecimal, with the name of its value
    flags,    // of its width, in hexadecimal, with the names of its bits
    boolean,  // 1 byte, 0 or 1
    mac,      // 6 bytes
    uuid,     // 16 bytes
};

// For a code, `value` is compared as a whole; for flags it is a mask, and the name applies when
// all of its bits are set.
struct ValueName {
    uint32_t value;
    const char *name;
};

// A view of one of the tables below, which it does not own; they are constants that last as long
// as the program. The default, with a count of 0, stands for a value without names.
struct Names {
    const ValueName *names = nullptr;
    size_t count = 0;
};

// Takes the count from the array's own type, so that it stays right when a table gains or loses a
// row.
template <size_t N>
constexpr Names names(const ValueName (&table)[N]) {
    return {table, N};
}

constexpr ValueName kMessageTypes[] = {
    {0x01, "Beacon"},
    {0x02, "Probe Request"},
    {0x03, "Probe Response"},
    {0x04, "M1"},
    {0x05, "M2"},
    {0x06, "M2D"},
    {0x07, "M3"},
    {0x08, "M4"},
    {0x09, "M5"},
    {0x0A, "M6"},
    {0x0B, "M7"},
    {0x0C, "M8"},
    {0x0D, "WSC_ACK"},
    {0x0E, "WSC_NACK"},
    {0x0F, "WSC_DONE"},
};
// Used as flags, so names can combine: 0x03 is shown as "2.4 GHz | 5 GHz". The order of the rows
// is the order of the joined names.
constexpr ValueName kRfBands[] = {{0x01, "2.4 GHz"}, {0x02, "5 GHz"}, {0x04, "60 GHz"}};
constexpr ValueName kAuthenticationTypes[] = {
    {0x0001, "Open"},           {0x0002, "WPA-Personal"},    {0x0004, "Shared"},
    {0x0008, "WPA-Enterprise"}, {0x0010, "WPA2-Enterprise"}, {0x0020, "WPA2-Personal"},
};
constexpr ValueName kEncryptionTypes[] = {
    {0x0001, "None"}, {0x0002, "WEP"}, {0x0004, "TKIP"}, {0x0008, "AES"}};
constexpr ValueName kConnectionTypes[] = {{0x01, "ESS"}, {0x02, "IBSS"}};
// One bit to a row. The bits 0x0800, 0x1000 and 0x8000 have no row and are shown by value when
// set.
constexpr ValueName kConfigMethods[] = {
    {0x0001, "USBA"},
    {0x0002, "Ethernet"},
    {0x0004, "Label"},
    {0x0008, "Display"},
    {0x0010, "External NFC Token"},
    {0x0020, "Integrated NFC Token"},
    {0x0040, "NFC Interface"},
    {0x0080, "Push Button"},
    {0x0100, "Keypad"},
    {0x0200, "Virtual Push Button"},
    {0x0400, "Physical Push Button"},
    {0x2000, "Virtual Display"},
    {0x4000, "Physical Display"},
};
constexpr ValueName kStates[] = {{0x01, "Not configured"}, {0x02, "Configured"}};
// A row for 0 works here because a code is compared whole. In a table of flags it would match
// every value, as a mask without bits is always met.
constexpr ValueName kAssociationStates[] = {
    {0, "Not associated"},      {1, "Connection success"}, {2, "Configuration failure"},
    {3, "Association failure"}, {4, "IP failure"},
};
constexpr ValueName kPasswordIds[] = {
    {0, "Default (PIN)"}, {1, "User-specified"}, {2, "Machine-specified"},
    {3, "Rekey"},         {4, "Push button"},    {5, "Registrar-specified"},
};
constexpr ValueName kConfigurationErrors[] = {
    {0, "No error"},
    {1, "OOB interface read error"},
    {2, "Decryption CRC failure"},
    {3, "2.4 GHz channel not supported"},
    {4, "5 GHz channel not supported"},
    {5, "Signal too weak"},
    {6, "Network authentication failure"},
    {7, "Network association failure"},
    {8, "No DHCP response"},
    {9, "Failed DHCP configuration"},
    {10, "IP address conflict"},
    {11, "Could not connect to registrar"},
    {12, "Multiple push button sessions detected"},
    {13, "Rogue activity suspected"},
    {14, "Device busy"},
    {15, "Setup locked"},
    {16, "Message timeout"},
    {17, "Registration session timeout"},
    {18, "Device password authentication failure"},
};
constexpr ValueName kRequestTypes[] = {{0, "Enrollee, info only"},
                                       {1, "Enrollee, open 802.1X"},
                                       {2, "Registrar"},
                                       {3, "WLAN manager registrar"}};
constexpr ValueName kResponseTypes[] = {
    {0, "Enrollee, info only"}, {1, "Enrollee, open 802.1X"}, {2, "Registrar"}, {3, "AP"}};

// One row of the table below. A row of kind number, code or flags must give its width, because
// shown_kind holds the value's length against it; the other kinds leave it at 0.
struct Attribute {
    uint16_t type;
    const char *name;
    Kind kind;
    uint8_t width = 0;  // of a number, a code or flags: 1, 2 or 4 bytes
    Names names{};
};

// Sorted by type, for the search below.
constexpr Attribute kAttributes[] = {
    {0x1001, "ap_channel", Kind::number, 2},
    {0x1002, "association_state", Kind::code, 2, names(kAssociationStates)},
    {0x1003, "authentication_type", Kind::flags, 2, names(kAuthenticationTypes)},
    {0x1004, "authentication_type_flags", Kind::flags, 2, names(kAuthenticationTypes)},
    {0x1005, "authenticator", Kind::bytes},
    {0x1008, "config_methods", Kind::flags, 2, names(kConfigMethods)},
    {0x1009, "configuration_error", Kind::code, 2, names(kConfigurationErrors)},
    {0x100A, "confirmation_url4", Kind::text},
    {0x100B, "confirmation_url6", Kind::text},
    {0x100C, "connection_type", Kind::flags, 1, names(kConnectionTypes)},
    {0x100D, "connection_type_flags", Kind::flags, 1, names(kConnectionTypes)},
    {0x100E, "credential", Kind::bytes},
    {0x100F, "encryption_type", Kind::flags, 2, names(kEncryptionTypes)},
    {0x1010, "encryption_type_flags", Kind::flags, 2, names(kEncryptionTypes)},
    {0x1011, "device_name", Kind::text},
    {0x1012, "device_password_id", Kind::code, 2, names(kPasswordIds)},
    {0x1014, "e_hash1", Kind::bytes},
    {0x1015, "e_hash2", Kind::bytes},
    {0x1016, "e_snonce1", Kind::bytes},
    {0x1017, "e_snonce2", Kind::bytes},
    {0x1018, "encrypted_settings", Kind::bytes},
    {0x101A, "enrollee_nonce", Kind::bytes},
    {0x101B, "feature_id", Kind::code, 4},
    {0x101C, "identity", Kind::text},
    {0x101D, "identity_proof", Kind::bytes},
    {0x101E, "key_wrap_authenticator", Kind::bytes},
    {0x101F, "key_identifier", Kind::bytes},
    {0x1020, "mac_address", Kind::mac},
    {0x1021, "manufacturer", Kind::text},
    {0x1022, "message_type", Kind::code, 1, names(kMessageTypes)},
    {0x1023, "model_name", Kind::text},
    {0x1024, "model_number", Kind::text},
    {0x1026, "network_index", Kind::number, 1},
    {0x1027, "network_key", Kind::text},
    {0x1028, "network_key_index", Kind::number, 1},
    {0x1029, "new_device_name", Kind::text},
    {0x102A, "new_password", Kind::text},
    {0x102C, "oob_device_password", Kind::bytes},
    {0x102D, "os_version", Kind::code, 4},
    {0x102F, "power_level", Kind::number, 1},
    {0x1030, "psk_current", Kind::number, 1},
    {0x1031, "psk_max", Kind::number, 1},
    {0x1032, "public_key", Kind::bytes},
    {0x1033, "radio_enabled", Kind::boolean},
    {0x1034, "reboot", Kind::boolean},
    {0x1035, "registrar_current", Kind::number, 1},
    {0x1036, "registrar_established", Kind::boolean},
    {0x1037, "registrar_list", Kind::bytes},
    {0x1038, "registrar_max", Kind::number, 1},
    {0x1039, "registrar_nonce", Kind::bytes},
    {0x103A, "request_type", Kind::code, 1, names(kRequestTypes)},
    {0x103B, "response_type", Kind::code, 1, names(kResponseTypes)},
    {0x103C, "rf_bands", Kind::flags, 1, names(kRfBands)},
    {0x103D, "r_hash1", Kind::bytes},
    {0x103E, "r_hash2", Kind::bytes},
    {0x103F, "r_snonce1", Kind::bytes},
    {0x1040, "r_snonce2", Kind::bytes},
    {0x1041, "selected_registrar", Kind::boolean},
    {0x1042, "serial_number", Kind::text},
    {0x1044, "wsc_state", Kind::code, 1, names(kStates)},
    {0x1045, "ssid", Kind::text},
    {0x1046, "total_networks", Kind::number, 1},
    {0x1047, "uuid_e", Kind::uuid},
    {0x1048, "uuid_r", Kind::uuid},
    {0x1049, "vendor_extension", Kind::bytes},
    {0x104A, "version", Kind::code, 1},
    {0x104B, "x509_certificate_request", Kind::bytes},
    {0x104C, "x509_certificate", Kind::bytes},
    {0x104D, "eap_identity", Kind::text},
    {0x104E, "message_counter", Kind::bytes},
    {0x104F, "public_key_hash", Kind::bytes},
    {0x1050, "rekey_key", Kind::bytes},
    {0x1051, "key_lifetime", Kind::number, 4},
    {0x1052, "permitted_config_methods", Kind::flags, 2, names(kConfigMethods)},
    {0x1053, "selected_registrar_config_methods", Kind::flags, 2, names(kConfigMethods)},
    {0x1054, "primary_device_type", Kind::bytes},
    {0x1055, "secondary_device_type_list", Kind::bytes},
    {0x1056, "portable_device", Kind::boolean},
    {0x1057, "ap_setup_locked", Kind::boolean},
    {0x1058, "application_extension", Kind::bytes},
    {0x1059, "eap_type", Kind::bytes},
    {0x1060, "initialization_vector", Kind::bytes},
    {0x1061, "key_provided_automatically", Kind::boolean},
    {0x1062, "ieee8021x_enabled", Kind::boolean},
    {0x1063, "app_session_key", Kind::bytes},
    {0x1064, "wep_transmit_key", Kind::number, 1},
    {0x106A, "requested_device_type", Kind::bytes},
};

// The comparison is strict, so it rejects a type listed twice as well as one out of order.
constexpr bool sorted_by_type() {
    for (size_t i = 1; i < std::size(kAttributes); ++i) {
        if (kAttributes[i - 1].type >= kAttributes[i].type) return false;
    }
    return true;
}
// Stops the build when a new row is put in the wrong place; the search would otherwise miss types
// without any sign of it.
static_assert(sorted_by_type());

// Narrows low..high (high excluded) to the first row whose type is not below the one sought, then
// checks that it is that type. 0x1006, which has no row, ends at the row of 0x1008 and gives null.
const Attribute *attribute_of(uint16_t type) {
    size_t low = 0;
    size_t high = std::size(kAttributes);
    while (low < high) {
        // Always below `high`, so the row exists, and each round shrinks the range whichever way
        // it goes.
        const size_t middle = low + (high - low) / 2;
        if (kAttributes[middle].type < type) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // A type above the last row leaves `low` one past the end, so the bound has to be tested
    // before the row is read.
    return low < std::size(kAttributes) && kAttributes[low].type == type ? &kAttributes[low]
                                                                         : nullptr;
}

// The kind the value is shown as: the attribute's, when its length fits it.
Kind shown_kind(const Attribute *a, size_t length) {
    if (a == nullptr) return Kind::bytes;
    switch (a->kind) {
        case Kind::number:
        case Kind::code:
        case Kind::flags:
            // Beyond this point a number, code or flags has the width of its row, 1, 2 or 4 bytes,
            // which fits the 32 bits it is read into. An ap_channel of 3 bytes is shown as bytes
            // instead.
            return length == a->width ? a->kind : Kind::bytes;
        case Kind::boolean:
            return length == 1 ? a->kind : Kind::bytes;
        case Kind::mac:
            // The writer of the address is handed no length, so this is where the 6 bytes are made
            // certain.
            return length == 6 ? a->kind : Kind::bytes;
        case Kind::uuid:
            return length == 16 ? a->kind : Kind::bytes;
        case Kind::bytes:
        case Kind::text:
            break;
    }
    return a->kind;
}

// Most significant byte first: 0x10 0x22 becomes 0x1022. The length must be at most 4, or the
// first bytes would be shifted out; a length of 0 gives 0.
uint32_t big_endian(const uint8_t *value, size_t length) {
    uint32_t n = 0;
    for (size_t i = 0; i < length; ++i) n = n << 8 | value[i];
    return n;
}

// "0x" and the number in 2 digits for each of its `bytes` (1 to 4).
std::string hex_number(uint32_t n, size_t bytes) {
    std::string shown = "0x";
    // Counts down from the highest digit to digit 0, and the test comes before the decrement so
    // that the unsigned counter ends the loop at 0. With 0x80 in 2 bytes the digits are 0, 0, 8,
    // 0, giving "0x0080". The largest shift is 28, within the 32 bits.
    for (size_t digit = 2 * bytes; digit-- != 0;)
        shown += text::kHexDigits[(n >> (4 * digit)) & 0x0F];
    return shown;
}

// The name of a code's value, or the names of a bit set's bits joined by " | " (a bit
// without a name by its value); empty when there is none.
std::string value_name(Kind kind, Names table, uint32_t value, size_t length) {
    std::string name;
    if (kind == Kind::code) {
        for (size_t i = 0; i < table.count; ++i) {
            if (table.names[i].value == value) return table.names[i].name;
        }
        return name;
    }
    // Starts with all the bits and loses those that a row names. For config_methods 0x1080, "Push
    // Button" takes 0x0080 and leaves 0x1000, so the result is "Push Button | 0x1000". A value of
    // 0 has no bits to name and gives an empty text.
    uint32_t unnamed = value;
    for (size_t i = 0; i < table.count; ++i) {
        const ValueName &bit = table.names[i];
        if ((value & bit.value) != bit.value) continue;
        if (!name.empty()) name += " | ";
        name += bit.name;
        unnamed &= ~bit.value;
    }
    // Without the test of the count, flags that have no table would get their own number back as a
    // name.
    if (unnamed != 0 && table.count != 0) {
        if (!name.empty()) name += " | ";
        name += hex_number(unnamed, length);
    }
    return name;
}

// For strings made in this code, such as names and UUID digits. A text taken from the frame goes
// to out.text in both styles instead.
void put(Output &out, std::string_view text) {
    if (out.style() == Output::Style::json) {
        out.text(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    } else {
        out.raw(text);
    }
}

// Writes the value (after its key) and, in JSON, the name of the value beside it.
void show_value(Output &out, const Attribute *a, const uint8_t *value, size_t length) {
    const bool json = out.style() == Output::Style::json;
    // The cases below read the value without checking its length again; they rely on shown_kind
    // having turned a length that does not fit into bytes.
    const Kind kind = shown_kind(a, length);
    switch (kind) {
        case Kind::bytes:
            show_hex(out, value, length);
            return;
        case Kind::text:
            out.text(value, length);
            return;
        case Kind::mac:
            out.mac(value);
            return;
        case Kind::uuid: {
            // 32 digits and 4 hyphens take 36 characters. No terminator is written, so the view is
            // given its length.
            char shown[37];
            char *to = shown;
            for (size_t i = 0; i < 16; ++i) {
                // Hyphens before these bytes split the digits into groups of 8, 4, 4, 4 and 12.
                if (i == 4 || i == 6 || i == 8 || i == 10) *to++ = '-';
                *to++ = text::kHexDigits[value[i] >> 4];
                *to++ = text::kHexDigits[value[i] & 0x0F];
            }
            put(out, std::string_view(shown, static_cast<size_t>(to - shown)));
            return;
        }
        case Kind::boolean:
            // A byte such as 2 leaves the switch with its kind still boolean, so text shows it in
            // hexadecimal, as 0x02, and no name is looked up.
            if (value[0] <= 1) {
                out.raw(value[0] != 0 ? "true" : "false");
                return;
            }
            break;  // neither: shown as the number it is
        case Kind::number:
        case Kind::code:
        case Kind::flags:
            break;
    }
    const uint32_t n = big_endian(value, length);
    // JSON gets codes and flags as numbers, with the name under its own key. Text gets them at
    // full width with the name behind: a message_type of 4 reads "0x04 M1".
    if (json || kind == Kind::number) {
        out.number(n, static_cast<unsigned>(length), false);
    } else {
        out.raw(hex_number(n, length));
    }
    // `a` is not null here: without a row the kind is bytes, and that case has already returned.
    const std::string name = kind == Kind::code || kind == Kind::flags
                                 ? value_name(kind, a->names, n, length)
                                 : std::string();
    // Returns before the key or the space is written, so a value without a name leaves neither
    // behind.
    if (name.empty()) return;
    if (json) {
        out.key("value_name");
        put(out, name);
    } else {
        out.raw(" ");
        out.raw(name);
    }
}

void show_attribute(Output &out, uint16_t type, const uint8_t *value, size_t length) {
    const Attribute *a = attribute_of(type);
    // The longest result is 16 characters and a terminator.
    char unknown[24];
    std::snprintf(unknown, sizeof unknown, "attribute_0x%04x", type);
    const char *name = a != nullptr ? a->name : unknown;
    // Text has no entry around an attribute: the name itself is the key. JSON keeps the type in a
    // field of its own, so repeated attributes become separate entries.
    if (out.style() == Output::Style::text) {
        out.key(name);
        show_value(out, a, value, length);
        return;
    }
    out.begin_entry();
    out.key("type");
    out.number(type, 2, false);
    // An unknown type gets no name in JSON, where the number above already tells it; the made-up
    // name serves the text style.
    if (a != nullptr) {
        out.key("name");
        put(out, name);
    }
    out.key("value");
    // May add a "value_name" key after the value, so the entry must still be open.
    show_value(out, a, value, length);
    out.end_entry();
}

// Writes the part of the frame that could not be split, with the reason. It makes one entry in
// JSON, as an attribute does, which keeps the count given to the list true.
void show_rest(Output &out, const uint8_t *rest, size_t size, const std::string &why) {
    const bool json = out.style() == Output::Style::json;
    if (json) out.begin_entry();
    out.key("rest");
    show_hex(out, rest, size);
    out.key("error");
    out.text(reinterpret_cast<const uint8_t *>(why.data()), why.size());
    if (json) out.end_entry();
}

// Walks the frame: calls `attribute(type, value, length)` for each whole attribute and
// `rest(offset, why)` once where one breaks. Returns the number of entries.
template <class A, class R>
size_t walk_frame(const uint8_t *frame, size_t size, A &&attribute, R &&rest) {
    // The cursor's interface takes a mutable pointer; it only reads through it.
    InCursor in(const_cast<uint8_t *>(frame), size);
    size_t entries = 0;
    while (!in.at_end()) {
        // Taken before the type and length are read, so that the bytes reported for a broken
        // attribute include its header.
        const size_t at = size - in.remaining();
        uint16_t type = 0;
        uint16_t length = 0;
        if (in.remaining() < 4) {
            rest(at, std::to_string(in.remaining()) + (in.remaining() == 1 ? " byte" : " bytes") +
                         " left, short of an attribute's type and length (4 bytes)");
            // The broken end counts as an entry because `rest` writes one. Nothing after it is
            // tried, as there is no length to tell where another attribute would start.
            return entries + 1;
        }
        in.get(type);
        in.get(length);
        const uint8_t *value = in.take(length);
        // Fewer bytes are left than the length declares. For 10 22 00 05 04, the text says that
        // attribute 0x1022 declares 5 bytes and 1 follow, and `rest` gets offset 0, thus all 5
        // bytes of the frame.
        if (value == nullptr) {
            // The longest message, with a 20-digit count, takes 67 bytes with its terminator.
            char text[96];
            std::snprintf(text, sizeof text, "attribute 0x%04x declares %u bytes, %zu follow", type,
                          unsigned{length}, in.remaining());
            rest(at, text);
            return entries + 1;
        }
        attribute(type, value, size_t{length});
        ++entries;
    }
    return entries;
}

}  // namespace

// Gives null for a type without a row, so the caller has to test for it. The name belongs to the
// constant table and must not be freed.
const char *wsc_attribute_name(uint16_t type) {
    const Attribute *a = attribute_of(type);
    return a != nullptr ? a->name : nullptr;
}

void show_wsc_attributes(Output &out, const uint8_t *frame, size_t size) {
    // A null frame counts as empty whatever its size says, and gives a list of 0 entries.
    if (frame == nullptr) size = 0;
    // The counting pass, with callbacks that do nothing. Both passes must go through walk_frame
    // over the same bytes, or the number given to begin_list would differ from the entries
    // written.
    const size_t entries = walk_frame(
        frame, size, [](uint16_t, const uint8_t *, size_t) {}, [](size_t, const std::string &) {});
    out.begin_list(kWscAttributes, entries);
    walk_frame(
        frame, size,
        [&](uint16_t type, const uint8_t *value, size_t length) {
            show_attribute(out, type, value, length);
        },
        [&](size_t at, const std::string &why) { show_rest(out, frame + at, size - at, why); });
    out.end_list();
}

}  // namespace corvex::json
