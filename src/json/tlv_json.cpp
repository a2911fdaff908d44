/*
 * Converts single TLVs between their wire bytes and JSON, shows them as indented text too, and
 * explains why one does not convert. Showing decodes the bytes into a record and walks it with a
 * Printer; when decoding fails, the value appears as raw bytes beside an explanation. In the other
 * direction the type selects a format, a JsonReader fills a zeroed record, and the encoded result
 * is walked once more by explain_tlv before it joins the output. A value given as raw bytes skips
 * the record and that last check. Functions that take a bare TLV pointer rely on its declared
 * length, so whole_tlv has to pass first.
 */
#include "json/tlv_json.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "json/formats.h"
#include "json/type_names.h"
#include "map2.h"
#include "memory.h"

namespace corvex::json {
namespace {

// The length travels high byte first: bytes 0x01 0x2C give 1 << 8 | 0x2C = 300. The three header
// bytes must be readable, which whole_tlv establishes.
uint16_t declared_length(const uint8_t *tlv) {
    return static_cast<uint16_t>(tlv[1] << 8 | tlv[2]);
}

// The decoder's interface takes a mutable pointer, but it only reads through it.
uint8_t *as_input(const uint8_t *tlv) {
    return const_cast<uint8_t *>(tlv);
}

// What the declared length breaks of the format's length rule; empty when it keeps it.
std::string length_rule_broken(const Policy &p, uint16_t length) {
    const std::string declared = "declared length " + std::to_string(length);
    switch (p.rule) {
        case LengthRule::none:
            return {};
        case LengthRule::exact:
            if (length == p.fixed) return {};
            return declared + ", the format takes exactly " + std::to_string(p.fixed);
        case LengthRule::non_empty:
            if (length != 0) return {};
            return p.empty != nullptr ? std::string("Empty tlv") : "empty value";
        case LengthRule::stride:
            // A fixed part is followed by whole entries. With fixed 1 and stride 6, a length of 13
            // passes as 12 % 6 is 0, while 14 leaves 1 over. The test against `fixed` comes first
            // so that the subtraction cannot go below zero.
            if (length >= p.fixed && length >= p.minimum && (length - p.fixed) % p.stride == 0) {
                return {};
            }
            return declared + ", the format takes " + std::to_string(p.fixed) +
                   " bytes and entries of " + std::to_string(p.stride) +
                   (p.minimum > p.fixed ? ", at least one" : "");
    }
    return {};
}

// Strips line breaks and spaces from the end only, so that the message can stand inside a longer
// line or a JSON string.
std::string trimmed(const char *message) {
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string refusal_text(const Refusal &r, uint16_t length) {
    // A walk can stop without a refusal; then the other members hold nothing.
    if (r.kind == Refusal::Kind::none) return "a field holds a value the format refuses";
    // A refusal may name no field; the text is then left empty, because a std::string must not be
    // built from null.
    const std::string field = r.field != nullptr ? std::string("field `") + r.field + "`" : "";
    const std::string value = std::to_string(r.value);
    const std::string limit = std::to_string(r.limit);
    switch (r.kind) {
        // Here `value` is what the field needs and `limit` what was left: 6 needed with 2 left
        // reads as "needs 4 more".
        case Refusal::Kind::short_value:
            return "value ends at byte " + std::to_string(length) + ", " + field + " needs " +
                   std::to_string(r.value - r.limit) + " more";
        case Refusal::Kind::not_tied:
            return field + " is " + value + ", the fields before it make it " + limit;
        case Refusal::Kind::too_long:
            return field + " is " + value + " bytes long, at most " + limit;
        case Refusal::Kind::below_overhead:
            return field + ": its size says " + value + ", below the " + limit + " it also counts";
        case Refusal::Kind::partial_entry:
            return value + " bytes left for " + field + ", not a whole number of " + limit +
                   "-byte entries";
        case Refusal::Kind::too_many:
            return field + " would have " + value + " entries, at most " + limit;
        case Refusal::Kind::bytes_after:
            return value + (r.value == 1 ? " byte follows" : " bytes follow") + " the last field";
        case Refusal::Kind::none:
            break;
    }
    return "a field holds a value the format refuses";
}

// The keys are ones that raw_from_json takes, so that a TLV that does not decode can be shown as
// JSON and still be turned back into its bytes.
void show_raw(Output &out, const uint8_t *tlv, const std::string &why) {
    out.key("raw");
    show_hex(out, tlv + 3, declared_length(tlv));
    out.key("error");
    out.text(reinterpret_cast<const uint8_t *>(why.data()), why.size());
}

}  // namespace

bool whole_tlv(const uint8_t *tlv, size_t size, std::string &why) {
    if (tlv == nullptr || size < 3) {
        why = "shorter than a TLV header (3 bytes)";
        return false;
    }
    const size_t length = declared_length(tlv);
    // `size` is at least 3 here, so the subtraction cannot wrap. Bytes beyond the value are
    // accepted: of 10 bytes, a declared length up to 7 passes, and 8 is refused.
    if (length > size - 3) {
        why = "declares " + std::to_string(length) + " bytes of value, " +
              std::to_string(size - 3) + " follow";
        return false;
    }
    return true;
}

// Returns an empty text when the TLV decodes, which tlv_from_json uses as its test. The checks go
// from the type to the length rule to the fields, and the first that fails gives the reason.
std::string explain_tlv(const uint8_t *tlv) {
    const uint8_t type = tlv[0];
    const uint16_t length = declared_length(tlv);
    const TlvFormat *format = tlv_format_for(type);
    if (format == nullptr) {
        char text[40];
        std::snprintf(text, sizeof text, "unknown TLV type 0x%02x", type);
        return text;
    }
    if (std::string broken = length_rule_broken(format->policy, length); !broken.empty()) {
        return broken;
    }
    // Walked again by hand, so that the Reader can say where it stopped.
    auto *record = static_cast<uint8_t *>(mem::alloc_zeroed(1, format->record_size));
    if (record == nullptr) return trimmed(format->policy.record_oom);
    record[offsetof(tlv_eom, tlv_type)] = type;
    // The record holds the length as a native integer, not in wire order; memcpy is used because
    // the record is handled as plain bytes here.
    std::memcpy(record + offsetof(tlv_eom, tlv_len), &length, sizeof length);
    Reader reader(as_input(tlv) + 3, length, format->policy.array_oom);
    const bool read = format->read(reader, record);
    // Called whether or not the read succeeded, since a walk that stopped halfway may have left
    // the record owning memory. It needs the record intact, so the block itself is released only
    // afterwards.
    format->release(record);
    mem::release(record);
    if (read) return {};
    if (const char *message = reader.failure_message()) return trimmed(message);
    return refusal_text(reader.refusal(), length);
}

namespace {

// The JSON object of a TLV opens with its type and name: written once for every type and
// copied from then on.
std::string_view json_head(uint8_t type) {
    // Built for all 256 codes on the first call; the language runs this initialization once even
    // when several threads arrive together. The views handed out point into this array, which
    // lasts until the program ends.
    static const auto heads = [] {
        std::array<std::string, 256> all;
        for (size_t code = 0; code < all.size(); ++code) {
            TextBuffer buffer;
            Output out(buffer, Output::Style::json);
            out.begin_object();
            out.key("tlv_type");
            out.number(code, 1, true);
            if (const char *name = tlv_name(static_cast<uint8_t>(code))) {
                out.key("tlv_name");
                out.text(reinterpret_cast<const uint8_t *>(name), std::strlen(name));
            }
            // The object is never closed here, so what remains is a run of fields with no comma in
            // front and no brace behind; Output::fields adds the comma where one is due.
            all[code].assign(buffer.data() + 1, buffer.size() - 1);  // without the brace
        }
        return all;
    }();
    return heads[type];
}

}  // namespace

void show_tlv(Output &out, const uint8_t *tlv) {
    const uint8_t type = tlv[0];
    out.begin_object();
    // Only JSON carries the type and name inside the object; the text style gets neither from
    // here.
    if (out.style() == Output::Style::json) out.fields(json_head(type));
    uint8_t *record = decode_tlv(tlv);
    if (record == nullptr) {
        show_raw(out, tlv, explain_tlv(tlv));
    } else {
        Printer printer(out);
        // The format is used without a null test, so every type that decode_tlv accepts must have
        // a JSON format as well.
        json_format_for(type)->print(printer, record);
        free_tlv(record);
    }
    out.end_object();
}

namespace {

// `type` is set before the name is compared, so it counts only when true is returned. An empty
// path stands for the outermost object: errors begin with "tlv_type" there, and with "a.tlv_type"
// for the path "a".
bool type_of(const Json &object, const std::string &path, uint8_t &type, std::string &error) {
    const std::string where = path.empty() ? "tlv_type" : path + ".tlv_type";
    const auto found = object.find("tlv_type");
    if (found == object.end()) {
        error = where + ": missing";
        return false;
    }
    // A type may be given by its name; any other text is refused as before names were.
    const bool named =
        found->is_string() && tlv_type_of(found->get_ref<const std::string &>(), type);
    if (!named) {
        // Negative numbers and fractions are not held as unsigned, so they are refused as well.
        // Testing the range before the cast keeps 256 from becoming type 0.
        if (!found->is_number_unsigned() || found->get<uint64_t>() > 0xFF) {
            error = where + ": " + quoted(*found) + " is not a TLV type (0 to 255)";
            return false;
        }
        type = static_cast<uint8_t>(found->get<uint64_t>());
    }
    const auto name = object.find("tlv_name");
    if (name == object.end()) return true;
    const char *expected = tlv_name(type);
    // The name is optional, but one that contradicts the type is refused. is_string comes first
    // because get_ref throws on a value of another kind.
    if (!name->is_string() || expected == nullptr ||
        name->get_ref<const std::string &>() != expected) {
        error = (path.empty() ? "tlv_name" : path + ".tlv_name") + ": " + quoted(*name) +
                " is not the name of type " + std::to_string(type);
        return false;
    }
    return true;
}

// The reverse of declared_length: 300 becomes 0x01, 0x2C. The length must fit 16 bits, as higher
// bits would be cut off.
void append_header(std::vector<uint8_t> &wire, uint8_t type, size_t length) {
    wire.push_back(type);
    wire.push_back(static_cast<uint8_t>(length >> 8));
    wire.push_back(static_cast<uint8_t>(length));
}

// A value given as bytes is sent as it stands, decodable or not.
bool raw_from_json(const Json &object, const std::string &path, uint8_t type,
                   std::vector<uint8_t> &wire, std::string &error) {
    JsonReader reader(object, path, {"tlv_type", "tlv_name", "error"});
    uint16_t size = 0;
    uint8_t *bytes = nullptr;
    const bool read = reader.bytes(rest(size), Named{bytes, "raw"}) && reader.finish();
    // The limit is 65535 - 3 = 65532, so that the value and its 3 header bytes together still fit
    // a 16-bit size.
    if (read && size > 0xFFFF - 3) {
        error = (path.empty() ? "raw" : path + ".raw") + ": " + std::to_string(size) +
                " bytes, at most 65532";
    } else if (read) {
        append_header(wire, type, size);
        wire.insert(wire.end(), bytes, bytes + size);
    } else {
        error = reader.error();
    }
    // Every outcome passes here, since the bytes may have been read before finish() refused the
    // object. The return repeats the size test because the buffer has to be released first.
    mem::release(bytes);
    return read && size <= 0xFFFF - 3;
}

}  // namespace

bool tlv_from_json(const Json &object, const std::string &path, std::vector<uint8_t> &wire,
                   std::string &error) {
    if (!object.is_object()) {
        error = (path.empty() ? std::string("TLV") : path) + ": expected an object";
        return false;
    }
    uint8_t type = 0;
    if (!type_of(object, path, type, error)) return false;
    // Looked for before the formats, so that a type without one can still be given as bytes.
    if (object.contains("raw")) return raw_from_json(object, path, type, wire, error);
    const TlvFormat *format = tlv_format_for(type);
    const JsonFormat *json_format = json_format_for(type);
    if (format == nullptr || json_format == nullptr) {
        error = (path.empty() ? "tlv_type" : path + ".tlv_type") + ": " + std::to_string(type) +
                " is not a supported type; give its value as \"raw\"";
        return false;
    }
    auto *record = static_cast<uint8_t *>(mem::alloc_zeroed(1, format->record_size));
    if (record == nullptr) {
        error = "out of memory";
        return false;
    }
    // encode_tlv is handed the record alone, with no type beside it, so the type has to be in the
    // record.
    record[0] = type;
    JsonReader reader(object, path, {"tlv_type", "tlv_name"});
    bool made = json_format->read(reader, record) && reader.finish();
    if (!made) error = reader.error();
    // `wire` grows only after the encoded bytes were walked again without a complaint, so a
    // failure leaves it as it was.
    if (made) {
        uint16_t size = 0;
        uint8_t *bytes = encode_tlv(record, &size);
        if (bytes == nullptr) {
            error = (path.empty() ? std::string("TLV") : path) +
                    ": does not encode: its value would exceed 65532 bytes";
            made = false;
        } else if (const std::string refused = explain_tlv(bytes); !refused.empty()) {
            // A TLV that receivers refuse is built from "raw" bytes, on purpose.
            error = (path.empty() ? std::string("TLV") : path) +
                    ": encodes to a TLV that does not decode: " + refused;
            made = false;
        } else {
            wire.insert(wire.end(), bytes, bytes + size);
        }
        // The encoded bytes go back through std::free, the record below through mem::release; the
        // two must not be swapped. After a failed encoding this is null, which free ignores.
        std::free(bytes);
    }
    // Needed after a failed read too: fields filled before the failure may own memory, and this
    // has to run while the record still exists.
    format->release(record);
    mem::release(record);
    return made;
}

}  // namespace corvex::json
