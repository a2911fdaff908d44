// A walker that fills a record with random values that respect its counts, widths and
// ties, so that every format's own description yields its test records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>

#include "memory.h"
#include "walkers.h"

namespace corvex::testing {

class Generator {
  public:
    explicit Generator(std::mt19937 &rng) : rng_(rng) {}

    // Values near the byte boundaries are likelier than others, so that type fields with
    // small ranges of meaning (media types, for one, or a result code that only means
    // something at 0) meet them often.
    template <class T>
    bool u8(Named<T> f) {
        return set(f.value, byte_near_zero());
    }
    template <class T>
    bool u16(Named<T> f) {
        return set(f.value, (byte_near_zero() << 8) | byte_near_zero());
    }
    template <class T>
    bool u32(Named<T> f) {
        return set(f.value, static_cast<uint32_t>(rng_()));
    }
    template <size_t N>
    bool bytes(Named<uint8_t[N]> f) {
        for (auto &b : f.value) set(b, byte_near_zero());
        return true;
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        (set(fields.field.value,
             fields.rule == BitRule::decoded_only ? 0 : below(fields.mask() + 1U)),
         ...);
        return true;
    }
    bool tied(Named<uint8_t> f, uint8_t expected) { return set(f.value, expected); }
    // Made to agree with its run by blob_sized_by.
    bool size_field(Named<uint8_t> f) { return set(f.value, 0); }
    bool at_most(Named<uint8_t> f, uint8_t limit) { return set(f.value, below(limit + 1U)); }
    template <size_t N>
    bool text(uint8_t &length, Named<char[N]> v, uint8_t capacity) {
        set(length, below(capacity + 1U));
        for (size_t i = 0; i < length; ++i) v.value[i] = static_cast<char>(below(256));
        return true;
    }
    template <class N, class E, class F>
    bool list(N &count, Named<E *> array, F &&each, const char * = nullptr) {
        count = pick_count<N>();
        array.value = count == 0 ? nullptr : static_cast<E *>(mem::alloc_zeroed(count, sizeof(E)));
        for (size_t i = 0; i < count; ++i) each(*this, array.value[i]);
        return true;
    }
    template <class N, class E, class F>
    bool rest_list(N &count, Named<E *> array, F &&each, const char *oom = nullptr) {
        return list(count, array, each, oom);
    }
    template <class N, class B>
    bool blob(N &count, Named<B *> data, const char * = nullptr) {
        count = pick_count<N>();
        return random_bytes(count, data.value);
    }
    template <class N, class B>
    bool rest_bytes(N &count, Named<B *> data, const char *oom = nullptr) {
        return blob(count, data, oom);
    }
    template <class N>
    bool blob_sized_by(N &length, size_t overhead, Named<uint8_t *> data, const char * = nullptr) {
        const size_t run =
            std::min<size_t>(pick_count<N>(), std::numeric_limits<N>::max() - overhead);
        length = static_cast<N>(run + overhead);
        return random_bytes(run, data.value);
    }
    bool end() { return true; }
    bool end_when(bool) { return true; }

    // Either answer of a condition, half of the time each, whatever the field held.
    template <class T, class F>
    bool when(Condition<T> condition, F &&body) {
        force(condition, below(2) == 0);
        return !condition.holds() || body();
    }
    template <class T, size_t N>
    bool trailing(Condition<T> condition, Named<uint8_t[N]> f) {
        return when(condition, [&] { return bytes(f); });
    }
    // Every alternative of a union as often as the others, the one of no range included.
    template <class T, size_t N, class F>
    bool cases(T &code, const Range (&ranges)[N], F &&body) {
        const size_t which = below(N + 1);
        if (which < N) {
            code = static_cast<T>(ranges[which].low +
                                  below(ranges[which].high - ranges[which].low + 1));
        } else {
            const auto held = [&] {
                return std::any_of(std::begin(ranges), std::end(ranges),
                                   [&](const Range &r) { return r.holds(code); });
            };
            while (held()) code = static_cast<T>(rng_());
        }
        return body(which);
    }

    // Runs that carry their own length and zero-ended texts. A text holds no zero before
    // its end, so that all of it travels, and the record owns it.
    bool self_sized(Named<uint8_t *> f, const char * = nullptr) {
        const uint8_t length = pick_count<uint8_t>();
        uint8_t *&run = f.value;
        run = static_cast<uint8_t *>(mem::alloc_zeroed(length == 0 ? 1 : length, 1));
        run[0] = length;
        for (size_t i = 1; i < length; ++i) set(run[i], byte_near_zero());
        return true;
    }
    template <class N>
    bool rest_text(N &held, Named<uint8_t *> f, const char * = nullptr) {
        const size_t length = pick_count<uint8_t>();
        f.value = static_cast<uint8_t *>(mem::alloc_zeroed(length + 1, 1));
        for (size_t i = 0; i < length; ++i) f.value[i] = static_cast<uint8_t>(1 + below(255));
        held = static_cast<N>(length + 1);
        return true;
    }
    // A text of any bytes with its terminator; not empty where the receiver refuses that.
    template <class N>
    bool sized_text(N &count, Named<char *> f, const char *empty = nullptr) {
        count = pick_count<N>();
        if (count == 0 && empty != nullptr) count = 1;
        f.value = static_cast<char *>(mem::alloc_zeroed(size_t{count} + 1, 1));
        for (size_t i = 0; i < count; ++i) set(f.value[i], below(256));
        return true;
    }

    // Only values the 3 bytes can carry, so that the record comes back whole.
    template <class T>
    bool u24le(Named<T> f) {
        return set(f.value, static_cast<unsigned>(rng_() & 0xFFFFFFU));
    }

  private:
    template <class T>
    static bool set(T &field, unsigned value) {
        field = static_cast<T>(value);
        return true;
    }
    template <class B>
    bool random_bytes(size_t count, B *&data) {
        data = count == 0 ? nullptr : static_cast<B *>(mem::alloc_zeroed(count, 1));
        for (size_t i = 0; i < count; ++i) set(data[i], byte_near_zero());
        return true;
    }
    // Moves the condition's field to a value that gives the wanted answer, if it does not
    // give it already.
    template <class T>
    void force(Condition<T> c, bool wanted) {
        if (c.holds() == wanted) return;
        switch (c.test) {
            case Test::zero:
            case Test::nonzero:
                set(c.field, (c.test == Test::zero) == wanted ? 0 : 1 + below(255));
                break;
            case Test::low_bit:
                set(c.field, c.field ^ 1U);
                break;
            case Test::in_range:
                set(c.field, wanted ? c.low + below(c.high - c.low + 1) : c.high + 1);
                break;
        }
    }
    unsigned below(unsigned bound) { return static_cast<unsigned>(rng_() % bound); }
    unsigned byte_near_zero() { return below(2) == 0 ? below(4) : below(256); }
    // Mostly short lists, now and then a long one, and for 16-bit counts sometimes more
    // than a byte can count.
    template <class N>
    N pick_count() {
        switch (below(8)) {
            case 0:
            case 1:
                return 0;
            case 2:
                return static_cast<N>(below(40));
            case 3:
                if (std::numeric_limits<N>::max() > 255) return static_cast<N>(256 + below(64));
                [[fallthrough]];
            default:
                return static_cast<N>(1 + below(3));
        }
    }

    std::mt19937 &rng_;
};

}  // namespace corvex::testing
