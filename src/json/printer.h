// The walker that shows a record: every field that travels, by name, in the order of the
// wire, into an Output. Derived bytes (sizes, counts, tied values) are not shown: they
// follow from what is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "json/output.h"
#include "walkers.h"

namespace corvex::json {

class Printer : public Choices {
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
        if (N == 6) {
            out_.mac_field(f.name, f.value);
        } else {
            out_.key(f.name);
            out_.hex(f.value, N);
        }
        return true;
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
    bool size_field(Named<T>) {
        return true;
    }
    template <class T>
    bool at_most(Named<T> f, uint8_t) {
        return number(f, 1);
    }
    template <class T, size_t N>
    bool text(uint8_t length, Named<T[N]> f, uint8_t) {
        out_.key(f.name);
        out_.text(reinterpret_cast<const uint8_t *>(f.value), length < N ? length : N);
        return true;
    }
    template <class N, class P, class F>
    bool list(N count, Named<P> array, F &&each, const char * = nullptr) {
        const size_t entries = array.value == nullptr ? 0 : count;
        out_.begin_list(array.name, entries);
        for (size_t i = 0; i < entries; ++i) {
            out_.begin_entry();
            each(*this, array.value[i]);
            out_.end_entry();
        }
        out_.end_list();
        return true;
    }
    template <class N, class P, class F>
    bool rest_list(N count, Named<P> array, F &&each, const char *oom = nullptr) {
        return list(count, array, each, oom);
    }
    template <class N, class P>
    bool blob(N count, Named<P> data, const char * = nullptr) {
        return run(data, data.value == nullptr ? 0 : count);
    }
    template <class N, class P>
    bool rest_bytes(N count, Named<P> data, const char *oom = nullptr) {
        return blob(count, data, oom);
    }
    template <class N, class P>
    bool blob_sized_by(N length, size_t overhead, Named<P> data, const char * = nullptr) {
        return run(data, data.value == nullptr || length < overhead ? 0 : length - overhead);
    }
    // Shown when it would be sent, and also when a receiver found one where a sender would
    // not have put it.
    template <class T, class U, size_t N>
    bool trailing(Condition<T> condition, Named<U[N]> f) {
        const bool held =
            std::any_of(std::begin(f.value), std::end(f.value), [](uint8_t b) { return b != 0; });
        return !(condition.holds() || held) || bytes(f);
    }
    template <class P>
    bool self_sized(Named<P> f, const char * = nullptr) {
        return run(f, f.value == nullptr ? 0 : f.value[0]);
    }
    template <class N, class P>
    bool rest_text(N, Named<P> f, const char * = nullptr) {
        out_.key(f.name);
        out_.text(f.value, f.value == nullptr ? 0 : text_length(f.value));
        return true;
    }
    template <class N, class P>
    bool sized_text(N count, Named<P> f, const char * = nullptr) {
        out_.key(f.name);
        out_.text(reinterpret_cast<const uint8_t *>(f.value), f.value == nullptr ? 0 : count);
        return true;
    }

  private:
    template <class T>
    bool number(Named<T> f, unsigned width) {
        out_.number_field(f.name, f.value, width, f.code);
        return true;
    }
    template <class T>
    void bit_field(Bits<T> f) {
        if (f.rule == BitRule::decoded_only) return;  // never sent
        out_.number_field(f.field.name, f.field.value, 1, false);
    }
    template <class P>
    bool run(Named<P> f, size_t size) {
        out_.key(f.name);
        out_.hex(reinterpret_cast<const uint8_t *>(f.value), size);
        return true;
    }

    Output &out_;
};

}  // namespace corvex::json
