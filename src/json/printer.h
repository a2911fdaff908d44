// The walker that shows a record: every field that travels, by name, in the order of the
// wire, into an Output. Derived bytes (sizes, counts, tied values) are not shown: they
// follow from what is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "json/output.h"
#include "walkers.h"

namespace corvex::json {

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
        } else {
            out_.key(f.name);
            out_.hex(f.value, N);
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
        if (f.shown != Shown::size)
            out_.number_field(f.name, f.value, width, f.shown == Shown::code);
        return true;
    }
    template <class T>
    void bit_field(Bits<T> f) {
        if (f.rule == BitRule::decoded_only) return;  // never sent
        if (probing_) {
            found(f.field.value != 0);
        } else {
            out_.number_field(f.field.name, f.field.value, 1, false);
        }
    }
    template <class P>
    bool shown_run(Named<P> f, size_t size) {
        if (probing_) return found(size != 0);
        out_.key(f.name);
        out_.hex(reinterpret_cast<const uint8_t *>(f.value), size);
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
