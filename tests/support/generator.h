// A walker that fills a record with random values that respect its counts, widths and
// ties, so that every format's own description yields its test records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "memory.h"
#include "walkers.h"

namespace corvex::testing {

class Generator : public Vocabulary<Generator> {
  public:
    explicit Generator(std::mt19937 &rng) : rng_(rng) {}

    // Values near the byte boundaries are likelier than others, so that type fields with
    // small ranges of meaning (media types, for one, or a result code that only means
    // something at 0) meet them often. A size is made to agree with its run by the run.
    template <class T>
    bool u8(Named<T> f) {
        return set(f.value, f.shown == Shown::size ? 0 : byte_near_zero());
    }
    template <class T>
    bool u16(Named<T> f) {
        return set(f.value, (byte_near_zero() << 8) | byte_near_zero());
    }
    template <class T>
    bool u32(Named<T> f) {
        return set(f.value, static_cast<uint32_t>(rng_()));
    }
    // Only values the 3 bytes can carry, so that the record comes back whole.
    template <class T>
    bool u24le(Named<T> f) {
        return set(f.value, static_cast<unsigned>(rng_() & 0xFFFFFFU));
    }
    template <size_t N>
    bool bytes(Named<uint8_t[N]> f) {
        for (auto &b : f.value) set(b, byte_near_zero());
        return true;
    }
    // A run of its own length holds it in its first byte, and is never without a buffer.
    template <class S, class B>
    bool bytes(S &&size, Named<B *> data, const char * = nullptr) {
        const auto s = size_of(size);
        using N = std::remove_reference_t<decltype(*s.value)>;
        size_t run = pick_count<N>();
        switch (s.from) {
            case From::count:
            case From::rest:
                *s.value = static_cast<N>(run);
                decided(*s.value);
                break;
            case From::size_field:
                run = std::min<size_t>(run, std::numeric_limits<N>::max() - s.overhead);
                *s.value = static_cast<N>(run + s.overhead);
                decided(*s.value);
                break;
            case From::own_length:
                data.value = static_cast<B *>(mem::alloc_zeroed(run == 0 ? 1 : run, 1));
                data.value[0] = static_cast<B>(run);
                for (size_t i = 1; i < run; ++i) set(data.value[i], byte_near_zero());
                return true;
        }
        return random_bytes(run, data.value);
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        (set(fields.field.value,
             fields.rule == BitRule::decoded_only ? 0 : below(fields.mask() + 1U)),
         ...);
        return true;
    }
    bool tied(Named<uint8_t> f, uint8_t expected) { return set(f.value, expected); }
    bool at_most(Named<uint8_t> f, uint8_t limit) { return set(f.value, below(limit + 1U)); }
    template <size_t N>
    bool text(uint8_t &length, Named<char[N]> v, uint8_t capacity) {
        set(length, below(capacity + 1U));
        for (size_t i = 0; i < length; ++i) v.value[i] = static_cast<char>(below(256));
        return true;
    }
    template <class S, class E, class F>
    bool list(S &&size, Named<E *> array, F &&each, const char * = nullptr) {
        const auto s = size_of(size);
        using N = std::remove_reference_t<decltype(*s.value)>;
        N &count = *s.value;
        count = pick_count<N>();
        decided(count);
        array.value = count == 0 ? nullptr : static_cast<E *>(mem::alloc_zeroed(count, sizeof(E)));
        for (size_t i = 0; i < count; ++i) each(*this, array.value[i]);
        return true;
    }

    // Either answer of a condition, half of the time each, whatever the field held; every
    // alternative of a union as often as the others, the one of no range included. A field
    // is moved once: a count its list made, or a code an earlier condition decided, is
    // only asked.
    template <class T, class F>
    bool when(Condition<T> condition, F &&body) {
        if (!is_decided(condition.field)) {
            decide(condition);
            decided(condition.field);
        }
        return !condition.holds() || body();
    }

    // A text holds no zero before its end, so that all of it travels, and the record owns
    // it.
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
    void decided(const void *field) { decided_.push_back(field); }
    template <class T>
    void decided(T &field) {
        decided(static_cast<const void *>(&field));
    }
    template <class T>
    bool is_decided(T &field) const {
        return std::find(decided_.begin(), decided_.end(), &field) != decided_.end();
    }
    // Moves the condition's field to a value that gives an answer picked at random.
    template <class T>
    void decide(Condition<T> c) {
        const bool wanted = below(2) == 0;
        switch (c.test) {
            case Test::zero:
            case Test::nonzero:
                if (c.holds() != wanted) {
                    set(c.field, (c.test == Test::zero) == wanted ? 0 : 1 + below(255));
                }
                break;
            case Test::low_bit:
                if (c.holds() != wanted) set(c.field, c.field ^ 1U);
                break;
            case Test::in_range:
                if (c.holds() != wanted) {
                    set(c.field, wanted ? c.low + below(c.high - c.low + 1) : c.high + 1);
                }
                break;
            case Test::alternative: {
                const size_t which = below(static_cast<unsigned>(c.count + 1));
                if (which < c.count) {
                    const Range &r = c.ranges[which];
                    set(c.field, r.low + below(r.high - r.low + 1));
                } else {
                    const auto in_any = [&] {
                        return std::any_of(c.ranges, c.ranges + c.count,
                                           [&](const Range &r) { return r.holds(c.field); });
                    };
                    while (in_any()) set(c.field, static_cast<unsigned>(rng_()));
                }
                break;
            }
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
    std::vector<const void *> decided_;  // fields no condition may move any more
};

}  // namespace corvex::testing
