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
#include "memory.h"
#include "walkers.h"

namespace corvex::json {

class JsonReader : public Choices {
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
        std::vector<uint8_t> b;
        if (!byte_field(f.name, N == 6, b)) return false;
        if (b.size() != N)
            return fail(f.name, std::to_string(b.size()) + " bytes, not " + std::to_string(N));
        std::memcpy(f.value, b.data(), N);
        return true;
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        return (bit_field(fields) && ...);
    }
    bool tied(Named<uint8_t> f, uint8_t expected) {
        f.value = expected;
        return true;
    }
    bool size_field(Named<uint8_t>) { return true; }  // set with the run it sizes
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
    template <class N, class E, class F>
    bool list(N &count, Named<E *> array, F &&each, const char * = nullptr) {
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
    template <class N, class E, class F>
    bool rest_list(N &count, Named<E *> array, F &&each, const char *oom = nullptr) {
        return list(count, array, each, oom);
    }
    template <class N, class B>
    bool blob(N &count, Named<B *> data, const char * = nullptr) {
        return run(count, data, 0);
    }
    template <class N, class B>
    bool rest_bytes(N &count, Named<B *> data, const char * = nullptr) {
        return run(count, data, 0);
    }
    template <class N>
    bool blob_sized_by(N &length, size_t overhead, Named<uint8_t *> data, const char * = nullptr) {
        return run(length, data, overhead);
    }
    // Required when it would be sent; taken, though not sent, when given otherwise.
    template <class T, size_t N>
    bool trailing(Condition<T> condition, Named<uint8_t[N]> f) {
        return !(condition.holds() || object_.contains(f.name)) || bytes(f);
    }

    // The run's first byte is its own length; an empty run is kept as one byte holding 0.
    bool self_sized(Named<uint8_t *> f, const char * = nullptr) {
        std::vector<uint8_t> b;
        if (!byte_field(f.name, false, b)) return false;
        if (!b.empty() && b[0] != b.size()) {
            return fail(f.name, "its first byte, " + std::to_string(b[0]) +
                                    ", must be its length, " + std::to_string(b.size()));
        }
        if (b.empty()) b.push_back(0);
        return copy(f.name, b, 0, f.value);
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
    bool text_field(const char *name, std::vector<uint8_t> &out);

    template <class T>
    bool number(Named<T> f, uint64_t limit, const char *type) {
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
        if (!byte_field(data.name, false, b)) return false;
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
};

}  // namespace corvex::json
