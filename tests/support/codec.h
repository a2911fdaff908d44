// Small conveniences over the C interface for the tests: byte vectors from hex, owned
// records, encoding into vectors, and captured diagnostics.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extended/tlv_types.h"
#include "map2.h"
#include "memory.h"
#include "tlv_format.h"

namespace corvex::testing {

using Bytes = std::vector<uint8_t>;

// The format of a type beyond the core's, which only the layers above the core know, or
// null: records of those types go through their formats, all others through the core's C
// interface.
inline const TlvFormat *extended_format(uint8_t type) {
    static const auto formats = [] {
        std::array<const TlvFormat *, 256> t{};
#define CORVEX_EXTENDED_FORMAT(family, code, description) t[code] = &family::k##description;
        CORVEX_EXTENDED_TLV_TYPES(CORVEX_EXTENDED_FORMAT)
#undef CORVEX_EXTENDED_FORMAT
        return t;
    }();
    return formats[type];
}

// Frees a record's heap members, leaving the record itself.
inline void release_members(uint8_t *record) {
    if (const TlvFormat *format = extended_format(record[0])) {
        format->release(record);
    } else {
        tlv_free_internal_members(record);
    }
}

// The decoder of the record's set: a record, or null.
inline uint8_t *get_tlv(uint8_t *wire) {
    const TlvFormat *format = extended_format(wire[0]);
    if (format == nullptr) return map_get_tlv_cstruct(wire);
    return format->decode(wire[0], static_cast<uint16_t>(wire[1] << 8 | wire[2]), wire + 3);
}

// The encoder of the record's set: the wire TLV, or null with *len 0.
inline uint8_t *put_tlv(const void *record, uint16_t *len) {
    auto *r = static_cast<uint8_t *>(const_cast<void *>(record));
    const TlvFormat *format = extended_format(r[0]);
    if (format == nullptr) return map_put_tlv_cstruct(r, len);
    *len = 0;
    return format->encode(r, len);
}

// "03 00 07 aa..." (blanks are ignored) into bytes.
inline Bytes hex(std::string_view text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (c != ' ') digits += c;
    }
    if (digits.size() % 2 != 0) ADD_FAILURE() << "odd number of hex digits: " << text;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Two lower-case hex digits, as the diagnostics print a type code.
inline std::string hex_byte(uint8_t value) {
    static const char digits[] = "0123456789abcdef";
    return {digits[value >> 4], digits[value & 0x0F]};
}

struct RecordRelease {
    void operator()(void *record) const {
        auto *r = static_cast<uint8_t *>(record);
        if (r == nullptr || extended_format(r[0]) == nullptr) return map_free_tlv_cstruct(r);
        release_members(r);
        mem::release(r);
    }
};
template <class R>
using Owned = std::unique_ptr<R, RecordRelease>;

// A heap copy of exactly the given bytes, so that a read past them is a sanitizer error.
inline std::unique_ptr<uint8_t[]> exact_copy(const Bytes &wire) {
    auto copy = std::make_unique<uint8_t[]>(wire.size());
    if (!wire.empty()) std::memcpy(copy.get(), wire.data(), wire.size());
    return copy;
}

template <class R = uint8_t>
Owned<R> decode(const Bytes &wire) {
    auto copy = exact_copy(wire);
    return Owned<R>(reinterpret_cast<R *>(get_tlv(copy.get())));
}

// The wire TLV of a record, or nothing when the encoder refuses it.
inline std::optional<Bytes> encode(const void *record) {
    uint16_t size = 0xBEEF;
    uint8_t *wire = put_tlv(record, &size);
    if (wire == nullptr) {
        EXPECT_EQ(size, 0) << "a refused encoding reports length 0";
        return std::nullopt;
    }
    Bytes out(wire, wire + size);
    mem::release(wire);
    return out;
}

// Diagnostics with their position numbers replaced by N: "[map_get_tlv_cstruct:N]Empty tlv\n".
inline std::string without_positions(const std::string &text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        out += text[i];
        if (text[i++] != ':' || out.find('[') == std::string::npos) continue;
        size_t digits = i;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
            ++digits;
        }
        if (digits > i && digits < text.size() && text[digits] == ']') {
            out += 'N';
            i = digits;
        }
    }
    return out;
}

// Standard error sent to a file in memory while `f` runs: the suites capture it a few
// hundred thousand times, and a file made on disk and removed each time (as GoogleTest's
// capture does) costs more than all they check. Not reentrant, as GoogleTest's is not.
class StderrCapture {
  public:
    StderrCapture() {
        if (active()) {
            std::fputs("stderr_of: a capture within a capture\n", stdout);
            std::fflush(stdout);
            std::abort();
        }
        active() = true;
        std::fflush(stderr);
        saved_ = dup(2);
        if (saved_ < 0 || ftruncate(file(), 0) != 0 || lseek(file(), 0, SEEK_SET) != 0 ||
            dup2(file(), 2) < 0) {
            std::abort();
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    std::string taken() {
        restore();
        std::string out(static_cast<size_t>(lseek(file(), 0, SEEK_END)), '\0');
        if (!out.empty() &&
            pread(file(), out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) {
            std::abort();
        }
        return out;
    }

  private:
    static int file() {
        static const int fd = memfd_create("stderr_of", MFD_CLOEXEC);
        if (fd < 0) std::abort();
        return fd;
    }
    static bool &active() {
        static bool capturing = false;
        return capturing;
    }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        active() = false;
    }
    int saved_ = -1;
};

// Runs f and returns what it wrote to standard error, positions replaced.
template <class F>
std::string stderr_of(F &&f) {
    StderrCapture capture;
    f();
    return without_positions(capture.taken());
}

}  // namespace corvex::testing
