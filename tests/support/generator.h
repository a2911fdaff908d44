// A walker that fills a record with random values that respect its counts, widths and
// ties, so that every format's own description yields its test records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    bool u8(uint8_t &v) { return set(v, byte_near_zero()); }
    bool u16(uint16_t &v) { return set(v, (byte_near_zero() << 8) | byte_near_zero()); }
    bool u32(uint32_t &v) { return set(v, static_cast<uint32_t>(rng_())); }
    template <size_t N>
    bool bytes(uint8_t (&v)[N]) {
        for (auto &b : v) u8(b);
        return true;
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        (set(fields.field, fields.rule == BitRule::decoded_only ? 0 : below(fields.mask() + 1U)),
         ...);
        return true;
    }
    bool tied(uint8_t &v, uint8_t expected) { return set(v, expected); }
    bool at_most(uint8_t &v, uint8_t limit) { return set(v, below(limit + 1U)); }
    template <size_t N>
    bool text(uint8_t &length, char (&v)[N], uint8_t capacity) {
        set(length, below(capacity + 1U));
        for (size_t i = 0; i < length; ++i) v[i] = static_cast<char>(below(256));
        return true;
    }
    template <class N, class E, class F>
    bool list(N &count, E *&array, F &&each, const char * = nullptr) {
        count = pick_count<N>();
        array = count == 0 ? nullptr : static_cast<E *>(mem::alloc_zeroed(count, sizeof(E)));
        for (size_t i = 0; i < count; ++i) each(*this, array[i]);
        return true;
    }
    template <class N, class E, class F>
    bool rest_list(N &count, E *&array, F &&each, const char *oom = nullptr) {
        return list(count, array, each, oom);
    }
    template <class N, class B>
    bool blob(N &count, B *&data, const char * = nullptr) {
        count = pick_count<N>();
        return random_bytes(count, data);
    }
    template <class N, class B>
    bool rest_bytes(N &count, B *&data, const char *oom = nullptr) {
        return blob(count, data, oom);
    }
    // The size field was given a value of its own before; it is made to agree with the run.
    template <class N>
    bool blob_sized_by(N &length, size_t overhead, uint8_t *&data, const char * = nullptr) {
        const size_t run =
            std::min<size_t>(pick_count<N>(), std::numeric_limits<N>::max() - overhead);
        length = static_cast<N>(run + overhead);
        return random_bytes(run, data);
    }
    bool end() { return true; }

    // Runs that carry their own length and zero-ended texts. A text holds no zero before
    // its end, so that all of it travels, and the record owns it.
    bool self_sized(uint8_t *&run, const char * = nullptr) {
        const uint8_t length = pick_count<uint8_t>();
        run = static_cast<uint8_t *>(mem::alloc_zeroed(length == 0 ? 1 : length, 1));
        run[0] = length;
        for (size_t i = 1; i < length; ++i) u8(run[i]);
        return true;
    }
    template <class N>
    bool rest_text(N &held, uint8_t *&text, const char * = nullptr) {
        const size_t length = pick_count<uint8_t>();
        text = static_cast<uint8_t *>(mem::alloc_zeroed(length + 1, 1));
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<uint8_t>(1 + below(255));
        held = static_cast<N>(length + 1);
        return true;
    }

    // Only values the 3 bytes can carry, so that the record comes back whole.
    template <class T>
    bool u24le(T &v) {
        return set(v, static_cast<unsigned>(rng_() & 0xFFFFFFU));
    }
    bool nonzero(uint8_t &v, const char *) { return set(v, 1 + below(255)); }
    // A text of the length an earlier field set, with its terminator.
    template <class N>
    bool terminated(N count, char *&text) {
        text = static_cast<char *>(mem::alloc_zeroed(size_t{count} + 1, 1));
        for (size_t i = 0; i < count; ++i) set(text[i], below(256));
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
        for (size_t i = 0; i < count; ++i) {
            uint8_t byte = 0;
            u8(byte);
            data[i] = static_cast<B>(byte);
        }
        return true;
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
