// The field vocabulary of the TLV formats and the walkers that interpret it.
//
// A format is described once, as a function template over a walker W:
//
//     template <class W, class R> static bool walk(W &w, R &r) {
//         return w.mac(NVP(r.radio_id)) && w.list(r.pairs_nr, NVP(r.pairs), pair) &&
//                w.u8(NVP(r.power));
//     }
//
// Each walker gives the same calls its own meaning: the Reader takes the fields from a
// bounded input cursor, the Sizer adds up their wire widths, the Writer puts them into a
// bounded output cursor and the Releaser frees the heap members by their counts; the text
// and JSON library adds a printer and a JSON reader. Every call returns false when the walk
// must stop: a field that runs past the value, a failed allocation, or a record that must
// not be sent. The Releaser never stops.
//
// The vocabulary, whole:
//
//     u8, u16, u32, u24le (NVP(f))        numbers; NVP_CODE shows a code or bit set in
//                                         hexadecimal too, NVP_SIZE marks the size that a
//                                         later run follows (not shown: it follows from it),
//                                         NVP_HIGH_BIT a flag that the record keeps as the
//                                         whole byte while its meaning is bit 7;
//                                         NVP(f, table) and NVP_CODE(f, table) name its values
//                                         by a table of common/value_names.h
//     bytes(NVP(array))                   a fixed array of bytes; NVP_TEXT marks one that
//                                         holds a text padded with zeros
//     mac(NVP(array))                     a MAC address (6 bytes), shown as one
//     bytes(SIZE, NVP(pointer))           a heap run of bytes; SIZE says where its size
//                                         comes from: a count `r.n` that travels before it,
//                                         rest(r.n) for the rest of the value,
//                                         sized_by(r.n, overhead) for a size field that
//                                         came earlier, own_length for a first byte that
//                                         counts the run itself; NVP_CHANNELS marks a run
//                                         that is a list of channel numbers, NVP_WSC one
//                                         that is a WSC frame of attributes, NVP_TEXT one
//                                         that is a text
//     list(SIZE, NVP(pointer), each)      a heap array of elements, each walked by
//                                         `each(w, element)`; SIZE is a count or rest(r.n)
//     packed(bits(NVP(f), shift, width), ...)  fields sharing one byte
//     tied(NVP(f), value), at_most(NVP(f), limit)  a byte the fields before it decide; a
//                                         byte the encoder holds to a limit
//     text(...), sized_text(...), rest_text(...)  texts (see each)
//     when(CONDITION, [&] { ... })        a part that travels only when the condition holds,
//                                         whatever decides it: is_zero, is_nonzero,
//                                         low_bit_set, in_range, alternative(code, ranges,
//                                         i) and none_of(code, ranges) for a union;
//                                         read_whenever_held(condition) for a part that a
//                                         receiver takes whenever the value holds it
//     end()                               the value must end here
//
// Every field that travels is passed with its name, spelled once by NVP (name-value pair):
// the binary walkers ignore the name, which is a constant, and compile to the same code. A
// count is passed bare: it is not a field of its own but follows from its list.
//
// Elements of a list are described by a callable taking (walker, element), so that the
// same element description serves every walker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/value_names.h"
#include "map_common.h"
#include "memory.h"

namespace corvex {

// How a field is shown by the walkers that show it; the binary walkers take every field
// alike.
enum class Shown : uint8_t {
    plain,
    code,      // a code or a bit set: in hexadecimal as well
    mac,       // a MAC address, aa:bb:cc:dd:ee:ff
    size,      // the size of a later run of bytes: not shown, it follows from the run
    high_bit,  // a flag kept as its whole byte, meaning bit 7: 0x80 is true, 0x00 false
    channels,  // a run of bytes each of which is a channel number
    wsc,       // a run of bytes that is a WSC frame: attributes of type, length and value
    text,      // bytes that hold a text: a whole run, or a fixed array padded with zeros
};

// A record field with its name, and the table that names its values, if any.
template <class T>
struct Named {
    T &value;
    const char *name;
    Shown shown = Shown::plain;
    Names names = Names::none;
};
template <class T>
Named(T &, const char *, Shown = Shown::plain, Names = Names::none) -> Named<T>;

// "r.radio.op_class" -> "op_class": the member's own name, found while compiling.
consteval const char *member_name(const char *expression) {
    const char *name = expression;
    for (const char *p = expression; *p != '\0'; ++p) {
        if (*p == '.' || *p == '>') name = p + 1;
    }
    return name;
}

// clang-format off
#define NVP(member, ...) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::plain \
                    __VA_OPT__(, ::corvex::Names::__VA_ARGS__)}
#define NVP_CODE(member, ...) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::code \
                    __VA_OPT__(, ::corvex::Names::__VA_ARGS__)}
#define NVP_SIZE(member) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::size}
#define NVP_HIGH_BIT(member) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::high_bit}
#define NVP_CHANNELS(member) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::channels}
#define NVP_WSC(member) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::wsc}
#define NVP_TEXT(member) \
    ::corvex::Named{(member), ::corvex::member_name(#member), ::corvex::Shown::text}
// clang-format on

// How one record field sits in a packed byte. Bit 7 is the most significant bit.
enum class BitRule : uint8_t {
    masked,        // the field's low `width` bits travel at `shift`
    set_if_one,    // a single bit, sent set exactly when the field equals 1
    decoded_only,  // taken from the wire, but always sent as 0
};

template <class T>
struct Bits {
    static_assert(std::is_same_v<std::remove_const_t<T>, uint8_t>);
    Named<T> field;
    uint8_t shift;
    uint8_t width;
    BitRule rule;

    constexpr uint8_t mask() const { return static_cast<uint8_t>((1U << width) - 1U); }
};

template <class T>
constexpr Bits<T> bits(Named<T> field, uint8_t shift, uint8_t width) {
    return {field, shift, width, BitRule::masked};
}

template <class T>
constexpr Bits<T> flag_if_one(Named<T> field, uint8_t shift) {
    return {field, shift, 1, BitRule::set_if_one};
}

template <class T>
constexpr Bits<T> bits_decoded_only(Named<T> field, uint8_t shift, uint8_t width) {
    return {field, shift, width, BitRule::decoded_only};
}

// Where the size of a run of bytes or of a list comes from.
enum class From : uint8_t {
    count,       // a count of that many bytes or entries travels just before it
    rest,        // it is the rest of the value; the record keeps the count
    size_field,  // a size field that came earlier, which also counts `overhead` bytes
    own_length,  // its own first byte, which counts itself; the record keeps no count
};

template <class N>
struct Size {
    From from;
    N *value;  // the record's count or size; null for own_length
    size_t overhead = 0;
};

template <class N>
constexpr Size<N> rest(N &count) {
    return {From::rest, &count};
}
template <class N>
constexpr Size<N> sized_by(N &size, size_t overhead) {
    return {From::size_field, &size, overhead};
}
inline constexpr Size<uint8_t> own_length{From::own_length, nullptr};

// A bare count stands for a count that travels.
template <class N>
constexpr Size<N> size_of(Size<N> size) {
    return size;
}
template <class N>
requires std::is_integral_v<N>
constexpr Size<N> size_of(N &count) {
    return {From::count, &count};
}

// The bytes that a record's run holds by its size, for a walker that only looks at it: none
// when it has no buffer or its size cannot be right.
template <class N, class P>
size_t run_held(Size<N> size, const P *data) {
    if (data == nullptr) return 0;
    switch (size.from) {
        case From::count:
        case From::rest:
            return *size.value;
        case From::size_field:
            return *size.value < size.overhead ? 0 : *size.value - size.overhead;
        case From::own_length:
            break;
    }
    return static_cast<uint8_t>(data[0]);
}

// Ranges of a code, each selecting one alternative of a union; see `alternative`. The
// ranges of one union do not overlap.
struct Range {
    uint32_t low;
    uint32_t high;

    constexpr bool holds(uint32_t code) const { return code >= low && code <= high; }
};

// "Present only when": a test on a field of the record (a flag, a code, a count) that
// decides whether a part travels. Every walker asks the same question through `holds`;
// the random-record generator may make either answer come true.
enum class Test : uint8_t { zero, nonzero, low_bit, in_range, alternative };

template <class T>
struct Condition {
    T &field;
    Test test;
    uint32_t low = 0;
    uint32_t high = 0;
    // For an alternative: the ranges of the union and the one this part stands for; `which`
    // equal to `count` stands for a code in none of them.
    const Range *ranges = nullptr;
    size_t count = 0;
    size_t which = 0;
    // The reader takes the part whenever the value holds it, whatever the condition says:
    // the condition is then the sender's alone.
    bool read_whenever_held = false;

    constexpr bool holds() const {
        switch (test) {
            case Test::zero:
                return field == 0;
            case Test::nonzero:
                return field != 0;
            case Test::low_bit:
                return (field & 1U) != 0;
            case Test::in_range:
                return field >= low && field <= high;
            case Test::alternative:
                if (which < count) return ranges[which].holds(field);
                for (size_t i = 0; i < count; ++i) {
                    if (ranges[i].holds(field)) return false;
                }
                return true;
        }
        return false;
    }
};

template <class T>
constexpr Condition<T> is_zero(T &field) {
    return {field, Test::zero};
}
template <class T>
constexpr Condition<T> is_nonzero(T &field) {
    return {field, Test::nonzero};
}
template <class T>
constexpr Condition<T> low_bit_set(T &field) {
    return {field, Test::low_bit};
}
template <class T>
constexpr Condition<T> in_range(T &field, uint32_t low, uint32_t high) {
    return {field, Test::in_range, low, high};
}
// The code falls in ranges[which]: the part is one alternative of a union.
template <class T, size_t N>
constexpr Condition<T> alternative(T &code, const Range (&ranges)[N], size_t which) {
    return {code, Test::alternative, 0, 0, ranges, N, which};
}
// The code falls in none of the ranges: the part the union has when no alternative holds.
template <class T, size_t N>
constexpr Condition<T> none_of(T &code, const Range (&ranges)[N]) {
    return alternative(code, ranges, N);
}
// The condition says when a sender sends the part; a receiver reads it whenever the value
// holds it.
template <class T>
constexpr Condition<T> read_whenever_held(Condition<T> condition) {
    condition.read_whenever_held = true;
    return condition;
}

// What every walker does alike unless it says otherwise: a conditional part walked when its
// condition holds, a MAC address walked as the bytes it is, and no end check (only the
// Reader makes one).
template <class W>
class Vocabulary {
  public:
    template <class T, class F>
    bool when(Condition<T> condition, F &&body) {
        return !condition.holds() || body();
    }
    template <class T>
    bool mac(Named<T[6]> f) {
        return static_cast<W &>(*this).bytes(Named<T[6]>{f.value, f.name, Shown::mac});
    }
    bool end() { return true; }
};

// The bytes of a zero-ended text before its zero.
inline size_t text_length(const uint8_t *text) {
    return std::strlen(reinterpret_cast<const char *>(text));
}

// Walks the elements of a list with the walker that walks the list. A count without its
// array cannot be sent, so a sending walker stops there.
template <class W, class N, class E, class F>
bool walk_elements(W &w, N count, E *array, F &each) {
    if (count != 0 && array == nullptr) return false;
    for (size_t left = count; left != 0; --left, ++array) {
        if (!each(w, *array)) return false;
    }
    return true;
}

// Adds up the wire width of a record. The width is kept in size_t, which no record can
// overflow, so the encoder can refuse what does not fit the 16-bit length before writing.
class Sizer : public Vocabulary<Sizer> {
  public:
    size_t size() const { return size_; }

    template <class T>
    bool u8(Named<T>) {
        return add(1);
    }
    template <class T>
    bool u16(Named<T>) {
        return add(2);
    }
    template <class T>
    bool u32(Named<T>) {
        return add(4);
    }
    template <class T>
    bool u24le(Named<T>) {
        return add(3);
    }
    template <class T, size_t N>
    bool bytes(Named<T[N]>) {
        return add(N);
    }
    // A run without its bytes cannot be sent, unless it is empty.
    template <class S, class P>
    bool bytes(S &&size, Named<P> data, const char * = nullptr) {
        const auto s = size_of(size);
        size_t run = 0;
        switch (s.from) {
            case From::own_length:
                return data.value != nullptr && add(data.value[0]);
            case From::count:
                add(sizeof *s.value);
                [[fallthrough]];
            case From::rest:
                run = *s.value;
                break;
            case From::size_field:
                if (*s.value < s.overhead) return false;
                run = *s.value - s.overhead;
                break;
        }
        return (run == 0 || data.value != nullptr) && add(run);
    }
    template <class... T>
    bool packed(Bits<T>...) {
        return add(1);
    }
    template <class T>
    bool tied(Named<T>, uint8_t) {
        return add(1);
    }
    template <class T>
    bool at_most(Named<T>, uint8_t) {
        return add(1);
    }
    template <class T, size_t N>
    bool text(uint8_t length, Named<T[N]>, uint8_t) {
        return add(1 + size_t{length});
    }
    template <class S, class P, class F>
    bool list(S &&size, Named<P> array, F &&each, const char * = nullptr) {
        const auto s = size_of(size);
        if (s.from == From::count) add(sizeof *s.value);
        return walk_elements(*this, *s.value, array.value, each);
    }

    // Zero-ended texts and texts behind a length byte.
    template <class N, class P>
    bool rest_text(N, Named<P> text, const char * = nullptr) {
        return text.value != nullptr && add(text_length(text.value));
    }
    template <class N, class P>
    bool sized_text(N count, Named<P> text, const char * = nullptr) {
        return add(1) && (count == 0 || text.value != nullptr) && add(count);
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

// The wire form of a list's element, found by walking a blank one: its width when every
// field has a fixed width, and whether its wire bytes are its memory bytes (single bytes and
// byte arrays only, in member order, with nothing between). Once inlined, both are constants.
class Layout : public Vocabulary<Layout> {
  public:
    Layout(const void *element, size_t size)
        : next_(static_cast<const uint8_t *>(element)), end_(next_ + size) {}

    // 0 when the width varies from one element to the next.
    size_t width() const { return varies_ ? 0 : width_; }
    bool plain() const { return !varies_ && plain_ && next_ == end_; }

    template <class T>
    bool u8(Named<T> f) {
        return sizeof(T) == 1 ? copied(&f.value, 1) : fixed(1);
    }
    template <class T>
    bool u16(Named<T>) {
        return fixed(2);
    }
    template <class T>
    bool u32(Named<T>) {
        return fixed(4);
    }
    template <class T>
    bool u24le(Named<T>) {
        return fixed(3);
    }
    template <class T, size_t N>
    bool bytes(Named<T[N]> f) {
        return sizeof(T) == 1 ? copied(f.value, N) : fixed(N);
    }
    template <class... T>
    bool packed(Bits<T>...) {
        return fixed(1);
    }
    template <class T>
    bool tied(Named<T>, uint8_t) {
        return fixed(1);
    }
    template <class T>
    bool at_most(Named<T>, uint8_t) {
        return fixed(1);
    }

    // Everything else varies, and so does an end check: within a run, an element's own
    // cursor ends where the element does.
    bool end() { return vary(); }
    template <class... A>
    bool when(A &&...) {
        return vary();
    }
    template <class S, class P>
    bool bytes(S &&, Named<P>, const char * = nullptr) {
        return vary();
    }
    template <class... A>
    bool list(A &&...) {
        return vary();
    }
    template <class... A>
    bool text(A &&...) {
        return vary();
    }
    template <class... A>
    bool rest_text(A &&...) {
        return vary();
    }
    template <class... A>
    bool sized_text(A &&...) {
        return vary();
    }

  private:
    bool fixed(size_t n) {
        width_ += n;
        plain_ = false;
        return true;
    }
    bool copied(const void *field, size_t n) {
        width_ += n;
        plain_ = plain_ && field == next_;
        next_ += n;
        return true;
    }
    bool vary() {
        varies_ = true;
        return false;
    }

    const uint8_t *next_;
    const uint8_t *end_;
    size_t width_ = 0;
    bool plain_ = true;
    bool varies_ = false;
};

template <class E, class F>
Layout layout_of(F &each) {
    E probe{};
    Layout layout(&probe, sizeof probe);
    each(layout, probe);
    return layout;
}

// Why a Reader stopped at a field, for a caller that explains why a value does not decode.
struct Refusal {
    enum class Kind : uint8_t {
        none,
        short_value,     // `field` wants `value` bytes, `limit` are left
        not_tied,        // `field` holds `value`, the fields before it say `limit`
        too_long,        // `field` is `value` bytes long, at most `limit`
        below_overhead,  // `field`'s size says `value`, less than the `limit` bytes it also counts
        partial_entry,   // `value` bytes are left for entries of `limit` bytes of `field`
        too_many,        // `field` would have `value` entries, at most `limit`
        bytes_after,     // `value` bytes follow the last field
    };
    Kind kind = Kind::none;
    // Set with the kind; unread while it is none.
    const char *field;
    size_t value;
    size_t limit;
};

// Builds a record from a value. Arrays are allocated zero-filled as soon as their count is
// known; a failed allocation leaves its pointer null and records which message to report.
// When a field runs past the value, the Reader keeps its name and how many bytes it
// wanted, so that a caller can say why a value does not decode.
class Reader : public Vocabulary<Reader> {
  public:
    Reader(uint8_t *value, uint16_t length, const char *array_oom)
        : in_(value, length), array_oom_(array_oom) {}

    // The message that the failure which stopped the walk reports (a failed allocation, a
    // value the format refuses aloud), or null for a silent rejection.
    const char *failure_message() const { return message_; }

    // Where and why the walk stopped, when a field or the end check stopped it.
    const Refusal &refusal() const { return refusal_; }

    template <class T>
    bool u8(Named<T> f) {
        return in_.get(f.value) || short_of(f.name, 1);
    }
    template <class T>
    bool u16(Named<T> f) {
        return in_.get(f.value) || short_of(f.name, 2);
    }
    template <class T>
    bool u32(Named<T> f) {
        return in_.get(f.value) || short_of(f.name, 4);
    }
    // A number of 3 bytes, least significant byte first; the bits that T cannot hold are
    // dropped.
    template <class T>
    bool u24le(Named<T> f) {
        static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
        uint8_t b[3] = {};
        if (!in_.get(b, sizeof b)) return short_of(f.name, 3);
        f.value = static_cast<T>(b[0] | (b[1] << 8) | (uint32_t{b[2]} << 16));
        return true;
    }
    template <size_t N>
    bool bytes(Named<uint8_t[N]> f) {
        return in_.get(f.value, N) || short_of(f.name, N);
    }
    // A count on the wire, the rest of the value or a size field read before: a count the
    // rest of the value cannot hold fails before anything is allocated. A run of its own
    // length that is empty, also one whose length byte is missing at the end of the value,
    // is kept as one byte holding 0, so that its length can always be read.
    template <class S, class B>
    bool bytes(S &&size, Named<B *> data, const char *oom = nullptr) {
        static_assert(sizeof(B) == 1);
        const auto s = size_of(size);
        using N = std::remove_reference_t<decltype(*s.value)>;
        switch (s.from) {
            case From::count:
                if (!in_.get(*s.value)) return short_of(data.name, sizeof(N));
                return fill_bytes(*s.value, data, oom);
            case From::rest:
                if (in_.remaining() > std::numeric_limits<N>::max()) {
                    return refuse(Refusal::Kind::too_long, data.name, in_.remaining(),
                                  std::numeric_limits<N>::max());
                }
                *s.value = static_cast<N>(in_.remaining());
                return fill_bytes(*s.value, data, oom);
            case From::size_field:
                if (*s.value < s.overhead) {
                    return refuse(Refusal::Kind::below_overhead, data.name, *s.value, s.overhead);
                }
                return fill_bytes(size_t{*s.value} - s.overhead, data, oom);
            case From::own_length:
                break;
        }
        data.value = nullptr;
        uint8_t length = 0;
        InCursor ahead = in_;
        static_cast<void>(ahead.get(length));  // an absent length byte leaves 0
        if (length > in_.remaining()) return short_of(data.name, length);  // before allocating
        data.value = static_cast<B *>(allocate(length == 0 ? 1 : length, 1, oom));
        return data.value != nullptr && in_.get(data.value, length);
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        uint8_t byte = 0;
        if (!in_.get(byte)) {
            const char *names[] = {fields.field.name...};
            return short_of(names[0], 1);
        }
        ((fields.field.value = static_cast<uint8_t>((byte >> fields.shift) & fields.mask())), ...);
        return true;
    }
    // A byte whose value follows from earlier fields; any other value rejects the TLV.
    bool tied(Named<uint8_t> f, uint8_t expected) {
        if (!in_.get(f.value)) return short_of(f.name, 1);
        return f.value == expected || refuse(Refusal::Kind::not_tied, f.name, f.value, expected);
    }
    // Any value is accepted on the way in; only the encoder holds to the limit.
    bool at_most(Named<uint8_t> f, uint8_t) { return u8(f); }
    // A length byte and that many bytes into a fixed array of `capacity` usable bytes.
    template <size_t N>
    bool text(uint8_t &length, Named<char[N]> v, uint8_t capacity) {
        static_assert(N > 0);
        if (!in_.get(length)) return short_of(v.name, 1);
        if (length > capacity || length > N) {
            return refuse(Refusal::Kind::too_long, v.name, length, capacity);
        }
        return in_.get(v.value, length) || short_of(v.name, length);
    }
    // A count on the wire, or none: then the count follows from the remaining length, which
    // must hold a whole number of entries and no more than the count can express.
    template <class S, class E, class F>
    bool list(S &&size, Named<E *> array, F &&each, const char *oom = nullptr) {
        const auto s = size_of(size);
        using N = std::remove_reference_t<decltype(*s.value)>;
        if (s.from == From::count) {
            if (!in_.get(*s.value)) return short_of(array.name, sizeof(N));
            return fill(*s.value, array, each, oom);
        }
        const size_t width = element_width<E>(each);
        if (width == 0 || in_.remaining() % width != 0) {
            return refuse(Refusal::Kind::partial_entry, array.name, in_.remaining(), width);
        }
        const size_t entries = in_.remaining() / width;
        if (entries > std::numeric_limits<N>::max()) {
            return refuse(Refusal::Kind::too_many, array.name, entries,
                          std::numeric_limits<N>::max());
        }
        *s.value = static_cast<N>(entries);
        return fill(*s.value, array, each, oom);
    }
    // A part that the sender alone decides is taken whenever the value holds all of it; one
    // the value holds only in part is left there, as if absent (the fields of it read
    // before the value ended keep what they read).
    template <class T, class F>
    bool when(Condition<T> condition, F &&body) {
        if (!condition.read_whenever_held) return !condition.holds() || body();
        const InCursor before = in_;
        if (body()) return true;
        if (message_ != nullptr) return false;  // a failed allocation is no absence
        in_ = before;
        refusal_ = Refusal{};
        return true;
    }
    bool end() {
        return in_.at_end() || refuse(Refusal::Kind::bytes_after, nullptr, in_.remaining(), 0);
    }

    // Zero-ended texts and texts behind a length byte.
    //
    // The rest of the value as a text: every remaining byte, then a zero, so that a text
    // comes back whole. `held` is the record's say in whether it owns the buffer (see the
    // Releaser); a received record's is already set.
    template <class N>
    bool rest_text(N &, Named<uint8_t *> f, const char *oom = nullptr) {
        const size_t length = in_.remaining();
        f.value = static_cast<uint8_t *>(allocate(length + 1, 1, oom));
        return f.value != nullptr && in_.get(f.value, length);
    }
    // A length byte, then that many bytes kept as a string: a heap buffer of length + 1
    // bytes ending in a zero byte, allocated also for an empty text. With `empty` set, a
    // length of 0 rejects the TLV with that message.
    template <class N>
    bool sized_text(N &count, Named<char *> f, const char *empty = nullptr) {
        char *&text = f.value;
        text = nullptr;
        if (!in_.get(count)) return short_of(f.name, 1);
        if (count == 0 && empty != nullptr) {
            message_ = empty;
            return false;
        }
        if (count > in_.remaining()) return short_of(f.name, count);  // before allocating
        text = static_cast<char *>(allocate(size_t{count} + 1, 1, nullptr));
        return text != nullptr && in_.get(text, count);
    }

  private:
    // Kept off the path of a value that decodes, and inline, so that the Reader itself never
    // leaves registers.
    [[gnu::cold]] bool refuse(Refusal::Kind kind, const char *field, size_t value, size_t limit) {
        refusal_ = {kind, field, value, limit};
        return false;
    }
    [[gnu::cold]] bool short_of(const char *field, size_t wanted) {
        refusal_ = {Refusal::Kind::short_value, field, wanted, in_.remaining()};
        return false;
    }
    void *allocate(size_t count, size_t size, const char *oom) {
        void *block = mem::alloc_zeroed(count, size);
        if (block == nullptr) message_ = oom != nullptr ? oom : array_oom_;
        return block;
    }
    template <class N, class E, class F>
    bool fill(N count, Named<E *> array, F &each, const char *oom) {
        array.value = nullptr;
        if (count == 0) return true;
        // A count the rest of the value cannot hold fails anyway; fail before allocating.
        const size_t width = element_width<E>(each);
        if (width != 0 && count > in_.remaining()) return short_of(array.name, count * width);
        array.value = static_cast<E *>(allocate(count, sizeof(E), oom));
        if (array.value == nullptr) return false;
        // Elements of a fixed width, when all are there, make one check for the whole run:
        // each is read through a cursor bounded by its own width, whose checks then fold
        // away, and a run of plain elements is one copy. A run cut short is read field by
        // field, so that the refusal names the field it stops at.
        const Layout layout = layout_of<E>(each);
        const size_t run = size_t{count} * layout.width();
        if (layout.width() == 0 || in_.remaining() < run) {
            return walk_elements(*this, count, array.value, each);
        }
        if (layout.plain()) return in_.get(array.value, run);
        uint8_t *element = in_.take(run);
        const InCursor after = in_;
        bool read = true;
        for (size_t i = 0; read && i < count; ++i, element += layout.width()) {
            in_ = InCursor(element, layout.width());
            read = each(*this, array.value[i]);
        }
        in_ = after;
        return read;
    }
    template <class N, class B>
    bool fill_bytes(N count, Named<B *> data, const char *oom) {
        data.value = nullptr;
        if (count == 0) return true;
        if (count > in_.remaining()) return short_of(data.name, count);  // before allocating
        data.value = static_cast<B *>(allocate(count, 1, oom));
        return data.value != nullptr && in_.get(data.value, count);
    }

    InCursor in_;
    const char *array_oom_;
    const char *message_ = nullptr;
    Refusal refusal_;
};

// Writes a record's value into a buffer that the Sizer measured. Stops on a record that
// must not be sent: a field above its limit, a size that disagrees with a kind, a count
// without its array.
class Writer : public Vocabulary<Writer> {
  public:
    Writer(uint8_t *buffer, size_t size) : out_(buffer, size) {}

    bool at_end() const { return out_.at_end(); }

    // The TLV's type and length, ahead of its value.
    bool header(uint8_t type, uint16_t length) { return out_.put(type) && out_.put(length); }

    template <class T>
    bool u8(Named<T> f) {
        return out_.put(uint8_t{f.value});
    }
    template <class T>
    bool u16(Named<T> f) {
        return out_.put(uint16_t{f.value});
    }
    template <class T>
    bool u32(Named<T> f) {
        return out_.put(uint32_t{f.value});
    }
    // The bits above the low 24 are not sent.
    template <class T>
    bool u24le(Named<T> f) {
        const uint32_t v = f.value;
        const uint8_t b[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16)};
        return out_.put(b, sizeof b);
    }
    template <class T, size_t N>
    bool bytes(Named<T[N]> f) {
        return out_.put(f.value, N);
    }
    template <class S, class P>
    bool bytes(S &&size, Named<P> data, const char * = nullptr) {
        const auto s = size_of(size);
        size_t run = 0;
        switch (s.from) {
            case From::own_length:
                return data.value != nullptr && out_.put(data.value, data.value[0]);
            case From::count:
                if (!out_.put(*s.value)) return false;
                [[fallthrough]];
            case From::rest:
                run = *s.value;
                break;
            case From::size_field:
                if (*s.value < s.overhead) return false;
                run = *s.value - s.overhead;
                break;
        }
        return run == 0 || (data.value != nullptr && out_.put(data.value, run));
    }
    template <class... T>
    bool packed(Bits<T>... fields) {
        unsigned byte = 0;
        ((byte |= placed(fields)), ...);
        return out_.put(static_cast<uint8_t>(byte));
    }
    template <class T>
    bool tied(Named<T> f, uint8_t expected) {
        return f.value == expected && out_.put(uint8_t{f.value});
    }
    template <class T>
    bool at_most(Named<T> f, uint8_t limit) {
        return f.value <= limit && out_.put(uint8_t{f.value});
    }
    template <class T, size_t N>
    bool text(uint8_t length, Named<T[N]> v, uint8_t capacity) {
        return length <= capacity && length <= N && out_.put(length) && out_.put(v.value, length);
    }
    template <class S, class P, class F>
    bool list(S &&size, Named<P> array, F &&each, const char * = nullptr) {
        const auto s = size_of(size);
        if (s.from == From::count && !out_.put(*s.value)) return false;
        return elements(*s.value, array.value, each);
    }

    // Zero-ended texts and texts behind a length byte: a text is sent up to its first zero,
    // without it.
    template <class N, class P>
    bool rest_text(N, Named<P> text, const char * = nullptr) {
        return text.value != nullptr && out_.put(text.value, text_length(text.value));
    }
    // The terminator stays in the record: an empty text may even have no buffer.
    template <class N, class P>
    bool sized_text(N count, Named<P> text, const char * = nullptr) {
        return out_.put(uint8_t{count}) &&
               (count == 0 || (text.value != nullptr && out_.put(text.value, count)));
    }

  private:
    // Elements of a fixed width make one check for the whole run, and each is written through
    // a cursor bounded by its own width, whose checks then fold away; a run of plain
    // elements is one copy.
    template <class N, class E, class F>
    bool elements(N count, E *array, F &each) {
        const Layout layout = layout_of<std::remove_cv_t<E>>(each);
        const size_t width = layout.width();
        if (width == 0 || count == 0) return walk_elements(*this, count, array, each);
        if (array == nullptr) return false;
        uint8_t *run = out_.claim(size_t{count} * width);
        if (run == nullptr) return false;
        if (layout.plain()) {
            copy_run(run, array, size_t{count} * width);
            return true;
        }
        for (size_t i = 0; i < count; ++i) {
            Writer element(run + i * width, width);
            if (!(each(element, array[i]) && element.at_end())) return false;
        }
        return true;
    }

    template <class T>
    static unsigned placed(Bits<T> f) {
        switch (f.rule) {
            case BitRule::masked:
                return unsigned{static_cast<uint8_t>(f.field.value & f.mask())} << f.shift;
            case BitRule::set_if_one:
                return f.field.value == 1 ? 1U << f.shift : 0U;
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
class Releaser : public Vocabulary<Releaser> {
  public:
    template <class T>
    bool u8(Named<T>) {
        return true;
    }
    template <class T>
    bool u16(Named<T>) {
        return true;
    }
    template <class T>
    bool u32(Named<T>) {
        return true;
    }
    template <class T>
    bool u24le(Named<T>) {
        return true;
    }
    template <class T, size_t N>
    bool bytes(Named<T[N]>) {
        return true;
    }
    // A run by its count; one sized by a field or by itself whatever its size says: a
    // record built by hand may hold a run its size does not count, and a decoded one holds
    // none then.
    template <class S, class B>
    bool bytes(S &&size, Named<B *> data, const char * = nullptr) {
        const auto s = size_of(size);
        const bool counted = s.from == From::count || s.from == From::rest;
        if (data.value != nullptr && (!counted || *s.value != 0)) mem::release(data.value);
        return true;
    }
    template <class... T>
    bool packed(Bits<T>...) {
        return true;
    }
    template <class T>
    bool tied(Named<T>, uint8_t) {
        return true;
    }
    template <class T>
    bool at_most(Named<T>, uint8_t) {
        return true;
    }
    template <class T, size_t N>
    bool text(uint8_t, Named<T[N]>, uint8_t) {
        return true;
    }
    template <class S, class E, class F>
    bool list(S &&size, Named<E *> array, F &&each, const char * = nullptr) {
        const size_t count = *size_of(size).value;
        if (count == 0 || array.value == nullptr) return true;
        for (size_t i = 0; i < count; ++i) each(*this, array.value[i]);
        mem::release(array.value);
        return true;
    }

    // Zero-ended texts and texts behind a length byte. A text whose `held` is 0 is not the
    // record's to free: a record built by hand may point at storage of its own.
    template <class N>
    bool rest_text(N held, Named<uint8_t *> text, const char * = nullptr) {
        if (held != 0) mem::release(text.value);
        return true;
    }
    // An empty text has a buffer of its own too, unless the format refuses empty texts:
    // then a record without a text owns none, whatever the pointer holds.
    template <class N>
    bool sized_text(N count, Named<char *> text, const char *empty = nullptr) {
        if (text.value != nullptr && (count != 0 || empty == nullptr)) mem::release(text.value);
        return true;
    }
};

}  // namespace corvex
