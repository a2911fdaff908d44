// The walker that fills a record from JSON of the shape the printer writes. Counts and
// sizes come from the arrays and texts they describe; a field that is missing, of the
// wrong kind, out of its range, or a key that names no field of the record stops the walk
// with a message naming the field's path ("ch_report[2].op_class: 300 does not fit u8").
//
// Arrays are allocated zero-filled as the Reader allocates them, so a walk that stops
// half-way leaves a record that the Releaser can free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "json/document.h"
#include "json/wsc_attributes.h"
#include "memory.h"
#include "walkers.h"

namespace corvex::json {

class JsonReader : public Vocabulary<JsonReader> {
  public:
    // Reads the fields of `object`; `path` prefixes every message, `allowed` names keys
    // of the object that are not fields and may be present.
    JsonReader(const Json &object, std::string path, std::vector<std::string> allowed = {});

    // Why the walk stopped; empty when it did not.
    const std::string &error() const { return error_; }

    // After a walk: keys of the object that no field took. Returns false and sets the
    // error when there is one.
    bool finish();

    template <class T>
    bool u8(Named<T> f) {
        return number(f, 0xFF, "u8");
    }
    template <class T>
    bool u16(Named<T> f) {
        return number(f, 0xFFFF, "u16");
    }
    template <class T>
    bool u32(Named<T> f) {
        return number(f, 0xFFFFFFFF, "u32");
    }
    template <class T>
    bool u24le(Named<T> f) {
        return number(f, std::min<uint64_t>(0xFFFFFF, std::numeric_limits<T>::max()),
                      sizeof(T) == 2 ? "u16" : "u24");
    }
    template <size_t N>
    bool bytes(Named<uint8_t[N]> f) {
        if (f.shown == Shown::text) return padded_text_field(f.name, f.value, N);
        std::vector<uint8_t> b;
        if (!byte_field(f.name, f.shown == Shown::mac, b)) return false;
        if (b.size() != N)
            return fail(f.name, std::to_string(b.size()) + " bytes, not " + std::to_string(N));
        std::memcpy(f.value, b.data(), N);
        return true;
    }
    // The size comes from the bytes given. A run of its own length must begin with it; an
    // empty one is kept as one byte holding 0.
    template <class S, class B>
    bool bytes(S &&size, Named<B *> data, const char * = nullptr) {
        const auto s = size_of(size);
        if (data.shown == Shown::wsc) take_if_given(kWscAttributes);  // a view: ignored
        if (s.from != From::own_length) {
            return run(*s.value, data, s.from == From::size_field ? s.overhead : 0);
        }
        std::vector<uint8_t> b;
        if (!byte_field(data.name, false, b)) return false;
        if (!b.empty() && b[0] != b.size()) {
            return fail(data.name, "its first byte, " + std::to_string(b[0]) +
                                       ", must be its length, " + std::to_string(b.size()));
        }
        if (b.empty()) b.push_back(0);
        return copy(data.name, b, 0, data.value);
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        return (bit_field(fields) && ...);
    }
    bool tied(Named<uint8_t> f, uint8_t expected) {
        f.value = expected;
        return true;
    }
    bool at_most(Named<uint8_t> f, uint8_t limit) {
        const Json *v = find(f.name);
        uint64_t n = 0;
        if (v == nullptr || !unsigned_value(f.name, *v, n)) return false;
        if (n > limit)
            return fail(f.name, std::to_string(n) + " is above " + std::to_string(limit));
        f.value = static_cast<uint8_t>(n);
        return true;
    }
    template <size_t N>
    bool text(uint8_t &length, Named<char[N]> f, uint8_t capacity) {
        std::vector<uint8_t> t;
        if (!text_field(f.name, t)) return false;
        if (t.size() > capacity || t.size() > N) return too_long(f.name, t.size(), capacity);
        if (!t.empty()) std::memcpy(f.value, t.data(), t.size());
        length = static_cast<uint8_t>(t.size());
        return true;
    }
    // A count, on the wire or not, from the array's length.
    template <class S, class E, class F>
    bool list(S &&size, Named<E *> array, F &&each, const char * = nullptr) {
        using N = std::remove_reference_t<decltype(*size_of(size).value)>;
        N &count = *size_of(size).value;
        const Json *v = find(array.name);
        if (v == nullptr) return false;
        if (!v->is_array()) return fail(array.name, "expected an array");
        if (v->size() > std::numeric_limits<N>::max()) {
            return fail(array.name, std::to_string(v->size()) + " entries, at most " +
                                        std::to_string(std::numeric_limits<N>::max()));
        }
        count = static_cast<N>(v->size());
        array.value = nullptr;
        if (count == 0) return true;
        array.value = static_cast<E *>(mem::alloc_zeroed(count, sizeof(E)));
        if (array.value == nullptr) return fail(array.name, "out of memory");
        for (size_t i = 0; i < count; ++i) {
            const std::string where = path_of(array.name) + "[" + std::to_string(i) + "]";
            const Json &entry = (*v)[i];
            if (!entry.is_object()) return fail_at(where, "expected an object");
            JsonReader inner(entry, where);
            if (!each(inner, array.value[i]) || !inner.finish()) return adopt(inner);
        }
        return true;
    }
    // A part that a receiver reads whenever the value holds it is required when it would
    // be sent, and taken, though not sent, when given otherwise: given in part, it is
    // refused for what is missing.
    template <class T, class F>
    bool when(Condition<T> condition, F &&body) {
        if (condition.holds()) return body();
        if (!condition.read_whenever_held) return true;
        const size_t taken = taken_.size();
        missing_ = nullptr;
        optional_ = true;
        const bool read = body();
        optional_ = false;
        if (read || missing_ == nullptr) return read;
        return taken_.size() == taken || fail(missing_, "missing");
    }

    // A text sent up to its first zero, so it may hold none; the record owns it.
    template <class N>
    bool rest_text(N &held, Named<uint8_t *> f, const char * = nullptr) {
        std::vector<uint8_t> t;
        if (!text_field(f.name, t)) return false;
        if (!t.empty() && std::memchr(t.data(), 0, t.size()) != nullptr) {
            return fail(f.name, "holds a zero byte, which would end it");
        }
        if (t.size() + 1 > std::numeric_limits<N>::max()) {
            return too_long(f.name, t.size(), std::numeric_limits<N>::max() - 1);
        }
        held = static_cast<N>(t.size() + 1);
        return copy(f.name, t, 1, f.value);
    }
    template <class N>
    bool sized_text(N &count, Named<char *> f, const char *empty = nullptr) {
        std::vector<uint8_t> t;
        if (!text_field(f.name, t)) return false;
        if (t.empty() && empty != nullptr) return fail(f.name, "must not be empty");
        if (t.size() > std::numeric_limits<N>::max()) {
            return too_long(f.name, t.size(), std::numeric_limits<N>::max());
        }
        count = static_cast<N>(t.size());
        return copy(f.name, t, 1, f.value);
    }

  private:
    const Json *find(const char *name);
    std::string path_of(const char *name) const;
    bool fail(const char *name, const std::string &what);
    bool fail_at(const std::string &where, const std::string &what);
    bool adopt(const JsonReader &inner);
    bool too_long(const char *name, size_t size, size_t limit);
    bool unsigned_value(const char *name, const Json &v, uint64_t &out);
    bool byte_field(const char *name, bool mac, std::vector<uint8_t> &out);
    // Channel numbers as an array of numbers, or in the hexadecimal form of bytes that
    // JSON written before they were numbers has.
    bool channel_field(const char *name, std::vector<uint8_t> &out);
    // true or false, as the byte a standard peer reads them from (bit 7), or the byte
    // itself as {"hex": "01"}.
    bool high_bit_field(const char *name, uint8_t &out);
    // A text padded with zeros to fill a field of `size` bytes; or the field's bytes, as
    // {"hex": "..."} or as the hexadecimal string that JSON written before it was a text has.
    bool padded_text_field(const char *name, uint8_t *field, size_t size);
    // Marks a key that is no field as taken, when the object has it.
    void take_if_given(const char *key);
    bool text_field(const char *name, std::vector<uint8_t> &out);
    // The bytes of a field given as {"hex": "..."}, which is all a field that is not a
    // string may be where a text is expected.
    bool hex_object(const char *name, const Json &v, std::vector<uint8_t> &out);

    template <class T>
    bool number(Named<T> f, uint64_t limit, const char *type) {
        if (f.shown == Shown::size) return true;  // set with the run it sizes
        if (f.shown == Shown::high_bit) {
            uint8_t byte = 0;
            if (!high_bit_field(f.name, byte)) return false;
            f.value = static_cast<T>(byte);
            return true;
        }
        const Json *v = find(f.name);
        uint64_t n = 0;
        if (v == nullptr || !unsigned_value(f.name, *v, n)) return false;
        if (n > limit) return fail(f.name, std::to_string(n) + " does not fit " + type);
        f.value = static_cast<T>(n);
        return true;
    }
    template <class T>
    bool bit_field(Bits<T> f) {
        if (f.rule == BitRule::decoded_only) return true;  // never sent: not a key
        const Json *v = find(f.field.name);
        uint64_t n = 0;
        if (v != nullptr && f.width == 1 && v->is_boolean()) {
            f.field.value = v->get<bool>() ? 1 : 0;  // a flag may be true or false
            return true;
        }
        if (v == nullptr || !unsigned_value(f.field.name, *v, n)) return false;
        if (n > f.mask()) {
            return fail(f.field.name, std::to_string(n) + " does not fit " +
                                          std::to_string(f.width) +
                                          (f.width == 1 ? " bit" : " bits"));
        }
        f.field.value = static_cast<uint8_t>(n);
        return true;
    }
    // A run of bytes whose size, plus `overhead`, goes into `size`.
    template <class N, class B>
    bool run(N &size, Named<B *> data, size_t overhead) {
        std::vector<uint8_t> b;
        data.value = nullptr;
        bool given = false;
        if (data.shown == Shown::channels) {
            given = channel_field(data.name, b);
        } else if (data.shown == Shown::text) {
            given = text_field(data.name, b);
        } else {
            given = byte_field(data.name, false, b);
        }
        if (!given) return false;
        if (b.size() + overhead > std::numeric_limits<N>::max()) {
            return too_long(data.name, b.size(), std::numeric_limits<N>::max() - overhead);
        }
        size = static_cast<N>(b.size() + overhead);
        return b.empty() || copy(data.name, b, 0, data.value);
    }
    // A heap copy of `bytes` followed by `zeros` zero bytes.
    template <class B>
    bool copy(const char *name, const std::vector<uint8_t> &bytes, size_t zeros, B *&out) {
        static_assert(sizeof(B) == 1);
        out = static_cast<B *>(mem::alloc_zeroed(bytes.size() + zeros, 1));
        if (out == nullptr) return fail(name, "out of memory");
        if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
        return true;
    }

    const Json &object_;
    std::string path_;
    std::vector<std::string> taken_;
    std::string error_;
    // While a part that may be left out is read, a missing key is noted, not refused.
    bool optional_ = false;
    const char *missing_ = nullptr;
};

}  // namespace corvex::json
