// The walker that shows a record: every field that travels, by name, in the order of the
// wire, into an Output. Derived bytes (sizes, counts, tied values) are not shown: they
// follow from what is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/output.h"
#include "json/value_names.h"
#include "json/wsc_attributes.h"
#include "walkers.h"

namespace corvex::json {

// A run of bytes that stays bytes: in JSON a string of hexadecimal digits, in text the same
// digits marked as hexadecimal, so that they are not taken for a number or a text.
inline void show_hex(Output &out, const uint8_t *bytes, size_t size) {
    if (out.style() == Output::Style::text) out.raw(size == 0 ? "hex (empty)" : "hex ");
    if (size != 0 || out.style() == Output::Style::json) out.hex(bytes, size);
}

// A flag that a record keeps as the whole byte it came in, whose meaning is bit 7. 0x80 and
// 0x00 are true and false. Any other byte is kept, not folded into its meaning, so that no
// bit is lost: the text shows the byte and its bit 7, JSON the byte as {"hex": "81"}, which
// the JSON reader writes back as that byte.
inline void show_high_bit(Output &out, std::string_view name, uint8_t byte) {
    out.key(name);
    if (byte == 0x00 || byte == 0x80) {
        out.raw(byte != 0 ? "true" : "false");
        return;
    }
    const char digits[] = {text::kHexDigits[byte >> 4], text::kHexDigits[byte & 0x0F], '\0'};
    if (out.style() == Output::Style::json) {
        out.raw("{\"hex\":\"");
        out.raw(digits);
        out.raw("\"}");
    } else {
        out.raw("0x");
        out.raw(digits);
        out.raw((byte & 0x80) != 0 ? " (bit 7 set)" : " (bit 7 clear)");
    }
}

// A run of channel numbers: [36, 40] in text, [36,40] in JSON.
inline void show_channels(Output &out, std::string_view name, const uint8_t *channels,
                          size_t size) {
    const bool json = out.style() == Output::Style::json;
    out.key(name);
    out.raw("[");
    for (size_t i = 0; i < size; ++i) {
        if (i != 0) out.raw(json ? "," : ", ");
        out.number(channels[i], 1, false);
    }
    out.raw("]");
}

// Bytes that hold a text (a whole run, or a fixed array padded with zeros), shown as that
// text when it loses nothing. Otherwise they are shown as the bytes they are: JSON has them
// as {"hex": "..."}, the form of a text that is not UTF-8, so that a string always reads
// back as the text.
inline void show_text_bytes(Output &out, std::string_view name, const uint8_t *bytes, size_t size,
                            bool padded) {
    static constexpr uint8_t kNone = 0;
    if (bytes == nullptr) bytes = &kNone;  // an empty run may have no buffer
    out.key(name);
    if (text::shown_as_text(bytes, size, padded)) {
        out.text(bytes, padded ? text::padded_length(bytes, size) : size);
    } else if (out.style() == Output::Style::json) {
        out.raw("{\"hex\":");
        out.hex(bytes, size);
        out.raw("}");
    } else {
        show_hex(out, bytes, size);
    }
}

class Printer : public Vocabulary<Printer> {
  public:
    explicit Printer(Output &out) : out_(out) {}

    template <class T>
    bool u8(Named<T> f) {
        return number(f, 1);
    }
    template <class T>
    bool u16(Named<T> f) {
        return number(f, 2);
    }
    template <class T>
    bool u32(Named<T> f) {
        return number(f, 4);
    }
    template <class T>
    bool u24le(Named<T> f) {
        return number(f, 3);
    }
    template <class T, size_t N>
    bool bytes(Named<T[N]> f) {
        if (probing_) return found(std::any_of(f.value, f.value + N, [](T b) { return b != 0; }));
        if (f.shown == Shown::mac) {
            out_.mac_field(f.name, f.value);
        } else if (f.shown == Shown::text) {
            show_text_bytes(out_, f.name, f.value, N, true);
        } else {
            out_.key(f.name);
            show_hex(out_, f.value, N);
        }
        return true;
    }
    template <class S, class P>
    bool bytes(S &&size, Named<P> data, const char * = nullptr) {
        return shown_run(data, run_held(size_of(size), data.value));
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        (bit_field(fields), ...);
        return true;
    }
    template <class T>
    bool tied(Named<T>, uint8_t) {
        return true;
    }
    template <class T>
    bool at_most(Named<T> f, uint8_t) {
        return number(f, 1);
    }
    template <class T, size_t N>
    bool text(uint8_t length, Named<T[N]> f, uint8_t) {
        return shown_text(f.name, reinterpret_cast<const uint8_t *>(f.value),
                          length < N ? length : N);
    }
    template <class S, class P, class F>
    bool list(S &&size, Named<P> array, F &&each, const char * = nullptr) {
        const size_t entries = array.value == nullptr ? 0 : *size_of(size).value;
        if (probing_) return found(entries != 0);
        out_.begin_list(array.name, entries);
        for (size_t i = 0; i < entries; ++i) {
            out_.begin_entry();
            each(*this, array.value[i]);
            out_.end_entry();
        }
        out_.end_list();
        return true;
    }
    // A part that a receiver reads whenever the value holds it is shown when it would be
    // sent, and also when a receiver found one where a sender would not have put it: when
    // it holds anything but zeros.
    template <class T, class F>
    bool when(Condition<T> condition, F &&body) {
        if (condition.holds()) return body();
        if (!condition.read_whenever_held) return true;
        const bool outer = probing_;
        probing_ = true;
        held_ = false;
        body();
        probing_ = outer;
        return !held_ || body();
    }
    template <class N, class P>
    bool rest_text(N, Named<P> f, const char * = nullptr) {
        return shown_text(f.name, f.value, f.value == nullptr ? 0 : text_length(f.value));
    }
    template <class N, class P>
    bool sized_text(N count, Named<P> f, const char * = nullptr) {
        return shown_text(f.name, reinterpret_cast<const uint8_t *>(f.value),
                          f.value == nullptr ? 0 : count);
    }

  private:
    template <class T>
    bool number(Named<T> f, unsigned width) {
        if (probing_) return found(f.value != 0);
        if (f.shown == Shown::size) return true;
        if (f.shown == Shown::high_bit) {
            show_high_bit(out_, f.name, static_cast<uint8_t>(f.value));
        } else if (f.names == Names::none) {
            out_.number_field(f.name, f.value, width, f.shown == Shown::code);
        } else {
            named(f.name, f.value, width, f.shown == Shown::code, f.names);
        }
        return true;
    }
    template <class T>
    void bit_field(Bits<T> f) {
        if (f.rule == BitRule::decoded_only) return;  // never sent
        if (probing_) {
            found(f.field.value != 0);
        } else if (f.field.names == Names::none) {
            out_.number_field(f.field.name, f.field.value, 1, false);
        } else {
            named(f.field.name, f.field.value, 1, f.field.shown == Shown::code, f.field.names);
        }
    }
    // A value with its names from the table: the name of an enumeration's value, or of each
    // bit of a set that is set (a bit without a name is seen in the number alone).
    void named(std::string_view name, uint64_t value, unsigned width, bool code, Names table) {
        const ValueNames &names = value_names(table);
        if (names.kind == ValueNames::Kind::values) {
            out_.named_field(name, value, width, code, names.name_of(value));
            return;
        }
        std::string_view set[32];
        size_t count = 0;
        for (size_t i = 0; i < names.count; ++i) {
            if ((value >> names.entries[i].low & 1U) != 0) set[count++] = names.entries[i].name;
        }
        out_.bits_field(name, value, width, code, set, count);
    }
    template <class P>
    bool shown_run(Named<P> f, size_t size) {
        if (probing_) return found(size != 0);
        const auto *bytes = reinterpret_cast<const uint8_t *>(f.value);
        switch (f.shown) {
            case Shown::channels:
                show_channels(out_, f.name, bytes, size);
                return true;
            case Shown::wsc:
                // JSON keeps the bytes, which it is read back from, and the view beside them;
                // the text shows the view alone.
                if (out_.style() == Output::Style::json) {
                    out_.key(f.name);
                    show_hex(out_, bytes, size);
                }
                show_wsc_attributes(out_, bytes, size);
                return true;
            case Shown::text:
                show_text_bytes(out_, f.name, bytes, size, false);
                return true;
            default:
                break;
        }
        out_.key(f.name);
        show_hex(out_, bytes, size);
        return true;
    }
    bool shown_text(const char *name, const uint8_t *text, size_t size) {
        if (probing_) return found(size != 0);
        out_.key(name);
        out_.text(text, size);
        return true;
    }
    // While probing whether a part holds anything, fields are only looked at.
    bool found(bool something) {
        held_ = held_ || something;
        return true;
    }

    Output &out_;
    bool probing_ = false;
    bool held_ = false;
};

}  // namespace corvex::json
