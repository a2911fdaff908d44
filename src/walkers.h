// The field vocabulary of the TLV formats and the walkers that interpret it.
//
// A format is described once, as a function template over a walker W:
//
//     template <class W, class R> static bool walk(W &w, R &r) {
//         return w.bytes(r.radio_id) && w.list(r.pairs_nr, r.pairs, pair) && w.u8(r.power);
//     }
//
// Each walker gives the same calls its own meaning: the Reader takes the fields from a
// bounded input cursor, the Sizer adds up their wire widths, the Writer puts them into a
// bounded output cursor and the Releaser frees the heap members by their counts. Every call
// returns false when the walk must stop: a field that runs past the value, a failed
// allocation, or a record that must not be sent. The Releaser never stops.
//
// Elements of a list are described by a callable taking (walker, element), so that the
// same element description serves every walker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "map_common.h"
#include "memory.h"

namespace corvex {

// How one record field sits in a packed byte. Bit 7 is the most significant bit.
enum class BitRule : uint8_t {
    masked,        // the field's low `width` bits travel at `shift`
    set_if_one,    // a single bit, sent set exactly when the field equals 1
    decoded_only,  // taken from the wire, but always sent as 0
};

template <class T>
struct Bits {
    static_assert(std::is_same_v<std::remove_const_t<T>, uint8_t>);
    T &field;
    uint8_t shift;
    uint8_t width;
    BitRule rule;

    constexpr uint8_t mask() const { return static_cast<uint8_t>((1U << width) - 1U); }
};

template <class T>
constexpr Bits<T> bits(T &field, uint8_t shift, uint8_t width) {
    return {field, shift, width, BitRule::masked};
}

template <class T>
constexpr Bits<T> flag_if_one(T &field, uint8_t shift) {
    return {field, shift, 1, BitRule::set_if_one};
}

template <class T>
constexpr Bits<T> bits_decoded_only(T &field, uint8_t shift, uint8_t width) {
    return {field, shift, width, BitRule::decoded_only};
}

// The bytes of a zero-ended text before its zero.
inline size_t text_length(const uint8_t *text) {
    return std::strlen(reinterpret_cast<const char *>(text));
}

// Walks the elements of a list with the walker that walks the list. A count without its
// array cannot be sent, so a sending walker stops there.
template <class W, class N, class E, class F>
bool walk_elements(W &w, N count, E *array, F &each) {
    if (count != 0 && array == nullptr) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!each(w, array[i])) return false;
    }
    return true;
}

// Adds up the wire width of a record. The width is kept in size_t, which no record can
// overflow, so the encoder can refuse what does not fit the 16-bit length before writing.
class Sizer {
  public:
    size_t size() const { return size_; }

    bool u8(uint8_t) { return add(1); }
    bool u16(uint16_t) { return add(2); }
    bool u32(uint32_t) { return add(4); }
    template <size_t N>
    bool bytes(const uint8_t (&)[N]) {
        return add(N);
    }
    template <class... T>
    bool packed(Bits<T>...) {
        return add(1);
    }
    bool tied(uint8_t, uint8_t) { return add(1); }
    bool at_most(uint8_t, uint8_t) { return add(1); }
    template <size_t N>
    bool text(uint8_t length, const char (&)[N], uint8_t) {
        return add(1 + size_t{length});
    }
    template <class N, class E, class F>
    bool list(N count, E *array, F &&each, const char * = nullptr) {
        return add(sizeof(N)) && walk_elements(*this, count, array, each);
    }
    template <class N, class E, class F>
    bool rest_list(N count, E *array, F &&each, const char * = nullptr) {
        return walk_elements(*this, count, array, each);
    }
    template <class N, class B>
    bool blob(N count, const B *data, const char * = nullptr) {
        return add(sizeof(N)) && rest_bytes(count, data);
    }
    template <class N, class B>
    bool rest_bytes(N count, const B *data, const char * = nullptr) {
        return (count == 0 || data != nullptr) && add(count);
    }
    template <class N>
    bool blob_sized_by(N length, size_t overhead, const uint8_t *data, const char * = nullptr) {
        return length >= overhead && rest_bytes(size_t{length} - overhead, data);
    }
    bool end() { return true; }

    // Runs that carry their own length and zero-ended texts.
    bool self_sized(const uint8_t *run, const char * = nullptr) {
        return run != nullptr && add(run[0]);
    }
    template <class N>
    bool rest_text(N, const uint8_t *text, const char * = nullptr) {
        return text != nullptr && add(text_length(text));
    }

    // Field kinds of a few formats only; the Reader explains them.
    bool u24le(uint32_t) { return add(3); }
    bool nonzero(uint8_t, const char *) { return add(1); }
    template <class N>
    bool terminated(N count, const char *text) {
        return rest_bytes(count, text);
    }

  private:
    bool add(size_t n) {
        size_ += n;
        return true;
    }

    size_t size_ = 0;
};

// The wire width of one element as described; for the fixed-size entries of lists whose
// count follows from the remaining length.
template <class E, class F>
size_t element_width(F &each) {
    E probe{};
    Sizer sizer;
    each(sizer, probe);
    return sizer.size();
}

// Builds a record from a value. Arrays are allocated zero-filled as soon as their count is
// known; a failed allocation leaves its pointer null and records which message to report.
class Reader {
  public:
    Reader(uint8_t *value, uint16_t length, const char *array_oom)
        : in_(value, length), array_oom_(array_oom) {}

    // The message that the failure which stopped the walk reports (a failed allocation, a
    // value the format refuses aloud), or null for a silent rejection.
    const char *failure_message() const { return message_; }

    bool u8(uint8_t &v) { return in_.get(v); }
    bool u16(uint16_t &v) { return in_.get(v); }
    bool u32(uint32_t &v) { return in_.get(v); }
    template <size_t N>
    bool bytes(uint8_t (&v)[N]) {
        return in_.get(v, N);
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        uint8_t byte = 0;
        if (!in_.get(byte)) return false;
        ((fields.field = static_cast<uint8_t>((byte >> fields.shift) & fields.mask())), ...);
        return true;
    }
    // A byte whose value follows from earlier fields; any other value rejects the TLV.
    bool tied(uint8_t &v, uint8_t expected) { return in_.get(v) && v == expected; }
    // Any value is accepted on the way in; only the encoder holds to the limit.
    bool at_most(uint8_t &v, uint8_t) { return in_.get(v); }
    // A length byte and that many bytes into a fixed array of `capacity` usable bytes.
    template <size_t N>
    bool text(uint8_t &length, char (&v)[N], uint8_t capacity) {
        static_assert(N > 0);
        return in_.get(length) && length <= capacity && length <= N && in_.get(v, length);
    }
    template <class N, class E, class F>
    bool list(N &count, E *&array, F &&each, const char *oom = nullptr) {
        return in_.get(count) && fill(count, array, each, oom);
    }
    // The count is not on the wire: it follows from the remaining length, which must hold
    // a whole number of entries and no more than the count can express.
    template <class N, class E, class F>
    bool rest_list(N &count, E *&array, F &&each, const char *oom = nullptr) {
        const size_t width = element_width<E>(each);
        if (width == 0 || in_.remaining() % width != 0) return false;
        const size_t entries = in_.remaining() / width;
        if (entries > std::numeric_limits<N>::max()) return false;
        count = static_cast<N>(entries);
        return fill(count, array, each, oom);
    }
    template <class N, class B>
    bool blob(N &count, B *&data, const char *oom = nullptr) {
        return in_.get(count) && fill_bytes(count, data, oom);
    }
    // Everything up to the end of the value.
    template <class N, class B>
    bool rest_bytes(N &count, B *&data, const char *oom = nullptr) {
        if (in_.remaining() > std::numeric_limits<N>::max()) return false;
        count = static_cast<N>(in_.remaining());
        return fill_bytes(count, data, oom);
    }
    // A byte run whose size an earlier field gave. That field also counts the `overhead`
    // bytes that stand between it and the run, so a size below them cannot be right.
    template <class N>
    bool blob_sized_by(N length, size_t overhead, uint8_t *&data, const char *oom = nullptr) {
        return length >= overhead && fill_bytes(size_t{length} - overhead, data, oom);
    }
    bool end() { return in_.at_end(); }

    // Runs that carry their own length and zero-ended texts.
    //
    // A heap byte run whose first byte is its own length, that byte included; the record
    // keeps no other count. A run of no bytes, also one whose length byte is missing at the
    // end of the value, is kept as one byte holding 0, so its length can always be read.
    bool self_sized(uint8_t *&run, const char *oom = nullptr) {
        run = nullptr;
        uint8_t length = 0;
        InCursor ahead = in_;
        static_cast<void>(ahead.get(length));        // an absent length byte leaves 0
        if (length > in_.remaining()) return false;  // before allocating for it
        run = static_cast<uint8_t *>(allocate(length == 0 ? 1 : length, 1, oom));
        return run != nullptr && in_.get(run, length);
    }
    // The rest of the value as a text: every remaining byte, then a zero, so that a text
    // comes back whole. `held` is the record's say in whether it owns the buffer (see the
    // Releaser); a received record's is already set.
    template <class N>
    bool rest_text(N &, uint8_t *&text, const char *oom = nullptr) {
        const size_t length = in_.remaining();
        text = static_cast<uint8_t *>(allocate(length + 1, 1, oom));
        return text != nullptr && in_.get(text, length);
    }

    // A number of 3 bytes, least significant byte first; the bits that T cannot hold are
    // dropped.
    template <class T>
    bool u24le(T &v) {
        static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
        uint8_t b[3] = {};
        if (!in_.get(b, sizeof b)) return false;
        v = static_cast<T>(b[0] | (b[1] << 8) | (uint32_t{b[2]} << 16));
        return true;
    }
    // A byte that must not be 0; a 0 rejects the TLV with `message`. The encoder sends any
    // value.
    bool nonzero(uint8_t &v, const char *message) {
        if (!in_.get(v)) return false;
        if (v == 0) message_ = message;
        return v != 0;
    }
    // `count` bytes (the count is an earlier field) kept as a string: a heap buffer of
    // count + 1 bytes ending in a zero byte, allocated also for an empty text.
    template <class N>
    bool terminated(N count, char *&text) {
        text = nullptr;
        if (count > in_.remaining()) return false;  // before allocating for it
        text = static_cast<char *>(allocate(size_t{count} + 1, 1, nullptr));
        return text != nullptr && in_.get(text, count);
    }

  private:
    void *allocate(size_t count, size_t size, const char *oom) {
        void *block = mem::alloc_zeroed(count, size);
        if (block == nullptr) message_ = oom != nullptr ? oom : array_oom_;
        return block;
    }
    template <class N, class E, class F>
    bool fill(N count, E *&array, F &each, const char *oom) {
        array = nullptr;
        if (count == 0) return true;
        // A count the rest of the value cannot hold fails anyway; fail before allocating.
        if (element_width<E>(each) != 0 && count > in_.remaining()) return false;
        array = static_cast<E *>(allocate(count, sizeof(E), oom));
        return array != nullptr && walk_elements(*this, count, array, each);
    }
    template <class N, class B>
    bool fill_bytes(N count, B *&data, const char *oom) {
        static_assert(sizeof(B) == 1);
        data = nullptr;
        if (count == 0) return true;
        if (count > in_.remaining()) return false;  // before allocating for it
        data = static_cast<B *>(allocate(count, 1, oom));
        return data != nullptr && in_.get(data, count);
    }

    InCursor in_;
    const char *array_oom_;
    const char *message_ = nullptr;
};

// Writes a record's value into a buffer that the Sizer measured. Stops on a record that
// must not be sent: a field above its limit, a size that disagrees with a kind, a count
// without its array.
class Writer {
  public:
    Writer(uint8_t *buffer, size_t size) : out_(buffer, size) {}

    bool at_end() const { return out_.at_end(); }

    bool u8(uint8_t v) { return out_.put(v); }
    bool u16(uint16_t v) { return out_.put(v); }
    bool u32(uint32_t v) { return out_.put(v); }
    template <size_t N>
    bool bytes(const uint8_t (&v)[N]) {
        return out_.put(v, N);
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        unsigned byte = 0;
        ((byte |= placed(fields)), ...);
        return out_.put(static_cast<uint8_t>(byte));
    }
    bool tied(uint8_t v, uint8_t expected) { return v == expected && out_.put(v); }
    bool at_most(uint8_t v, uint8_t limit) { return v <= limit && out_.put(v); }
    template <size_t N>
    bool text(uint8_t length, const char (&v)[N], uint8_t capacity) {
        return length <= capacity && length <= N && out_.put(length) && out_.put(v, length);
    }
    template <class N, class E, class F>
    bool list(N count, E *array, F &&each, const char * = nullptr) {
        return out_.put(count) && walk_elements(*this, count, array, each);
    }
    template <class N, class E, class F>
    bool rest_list(N count, E *array, F &&each, const char * = nullptr) {
        return walk_elements(*this, count, array, each);
    }
    template <class N, class B>
    bool blob(N count, const B *data, const char * = nullptr) {
        return out_.put(count) && rest_bytes(count, data);
    }
    template <class N, class B>
    bool rest_bytes(N count, const B *data, const char * = nullptr) {
        return count == 0 || (data != nullptr && out_.put(data, count));
    }
    template <class N>
    bool blob_sized_by(N length, size_t overhead, const uint8_t *data, const char * = nullptr) {
        return length >= overhead && rest_bytes(size_t{length} - overhead, data);
    }
    bool end() { return true; }

    // Runs that carry their own length and zero-ended texts: a text is sent up to its
    // first zero, without it.
    bool self_sized(const uint8_t *run, const char * = nullptr) {
        return run != nullptr && out_.put(run, run[0]);
    }
    template <class N>
    bool rest_text(N, const uint8_t *text, const char * = nullptr) {
        return text != nullptr && out_.put(text, text_length(text));
    }

    // The bits above the low 24 are not sent.
    bool u24le(uint32_t v) {
        const uint8_t b[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16)};
        return out_.put(b, sizeof b);
    }
    bool nonzero(uint8_t v, const char *) { return out_.put(v); }
    // The terminator stays in the record: an empty text may even have no buffer.
    template <class N>
    bool terminated(N count, const char *text) {
        return rest_bytes(count, text);
    }

  private:
    template <class T>
    static unsigned placed(Bits<T> f) {
        switch (f.rule) {
            case BitRule::masked:
                return unsigned{static_cast<uint8_t>(f.field & f.mask())} << f.shift;
            case BitRule::set_if_one:
                return f.field == 1 ? 1U << f.shift : 0U;
            case BitRule::decoded_only:
                break;
        }
        return 0;
    }

    OutCursor out_;
};

// Frees a record's heap members by their counts, innermost first. It also cleans up after
// a Reader that stopped half-way: arrays are zero-filled, so the entries the Reader never
// reached hold no counts and no pointers.
class Releaser {
  public:
    bool u8(uint8_t) { return true; }
    bool u16(uint16_t) { return true; }
    bool u32(uint32_t) { return true; }
    template <size_t N>
    bool bytes(const uint8_t (&)[N]) {
        return true;
    }
    template <class... T>
    bool packed(Bits<T>...) {
        return true;
    }
    bool tied(uint8_t, uint8_t) { return true; }
    bool at_most(uint8_t, uint8_t) { return true; }
    template <size_t N>
    bool text(uint8_t, const char (&)[N], uint8_t) {
        return true;
    }
    template <class N, class E, class F>
    bool list(N count, E *array, F &&each, const char * = nullptr) {
        return rest_list(count, array, each);
    }
    template <class N, class E, class F>
    bool rest_list(N count, E *array, F &&each, const char * = nullptr) {
        if (count == 0 || array == nullptr) return true;
        for (size_t i = 0; i < count; ++i) each(*this, array[i]);
        mem::release(array);
        return true;
    }
    template <class N, class B>
    bool blob(N count, B *data, const char * = nullptr) {
        return rest_bytes(count, data);
    }
    template <class N, class B>
    bool rest_bytes(N count, B *data, const char * = nullptr) {
        if (count != 0 && data != nullptr) mem::release(data);
        return true;
    }
    // Freed whatever the size says: a record built by hand may hold a run its size does not
    // count, and a decoded one holds none then.
    template <class N>
    bool blob_sized_by(N, size_t, uint8_t *data, const char * = nullptr) {
        mem::release(data);
        return true;
    }
    bool end() { return true; }

    // Runs that carry their own length and zero-ended texts. A text whose `held` is 0 is
    // not the record's to free: a record built by hand may point at storage of its own.
    bool self_sized(uint8_t *run, const char * = nullptr) {
        mem::release(run);
        return true;
    }
    template <class N>
    bool rest_text(N held, uint8_t *text, const char * = nullptr) {
        if (held != 0) mem::release(text);
        return true;
    }

    bool u24le(uint32_t) { return true; }
    bool nonzero(uint8_t, const char *) { return true; }
    // An empty text has a buffer of its own too.
    template <class N>
    bool terminated(N, char *text) {
        if (text != nullptr) mem::release(text);
        return true;
    }
};

}  // namespace corvex
